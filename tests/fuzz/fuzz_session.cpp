// Drives the whole program from arbitrary bytes through the scripted
// terminal and checks, after every key, what must hold whatever was typed.
//
// Input: the first byte picks how many words the command line has (0 to 12:
// options and the six arguments);
// each is a length byte (0 to 15) and that many bytes. They are read as the
// program reads them, options included: a report is made as --print,
// --csv, --json or --profile would make it, anything else runs interactively. The
// rest of the input are key codes; a 0 is followed by the scan code of a
// key without a character (Left, Right, Home, End and Delete edit an
// entry), and a 255 by two bytes, a character beyond code page 437 by its
// code point.
#include "console/console.h"
#include "text/format.h"
#include "console/keyboard.h"
#include "input/input.h"
#include "console/script_term.h"
#include "dialogs/noise_dialog.h"
#include "console/fields.h"
#include "screens/table_screen.h"
#include "outage/local.h"
#include "reports/element_file.h"
#include "command_line/heliotab.h"
#include "reports/listing.h"
#include "reports/options.h"
#include "command_line/report.h"
#include "reports/schedule_run.h"
#include "screens/transit_table.h"
#include "transit/next_transits.h"
#include "session/state.h"
#include "dialogs/antenna_dialog.h"
#include "zone/zone.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// No season, or spring or fall of a year the season dialog takes.
bool valid_season(const state& st)
{
    const period_inputs& p = st.given.period;
    if (p.season == season_half::none)
        return p.year == 0;
    return (p.season == season_half::spring || p.season == season_half::fall) && p.year >= 1950 && p.year <= 2050;
}

// Names typed at the dialogs are whole UTF-8 (positional names are the
// command line's bytes, and are not checked).
bool utf8_whole(const std::string& t)
{
    for (std::size_t i = 0; i < t.size();) {
        const unsigned char b = static_cast<unsigned char>(t[i]);
        const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > t.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

bool finite_state(const state& st)
{
    const double v[] = {st.sat_lng(),          st.ant_lat(),         st.ant_lng(), st.utc(),
                        st.size(),             st.freq(),            st.given.model.beam_k,
                        st.given.dish.height,  st.tsys(),            st.feed_loss(),
                        st.threshold(),        st.sun_temp(),        st.min_elevation()};
    for (double x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

// The frame's text, wherever it is not a field, stays as drawn at start-up.
// In the precise model the bottom border carries the noise legend between
// its corners instead: each character there is the legend's, or a blank
// where a refused value left its place empty.
bool frame_intact(const screen& s, const state& st)
{
    std::string row1 = s.row_text(1, 1, static_cast<int>(std::strlen(banner)));
    if (row1 != banner)
        return false;
    const bool legend = st.model() == model_kind::precise;
    const std::string shown = noise_legend(st);
    // The precise screen heads its DEC column PEAK dB.
    static const char precise_head[] =
        "|   DATE   | DAY |  PEAK dB  | Start Time | Peak Time  | End Time   | Duration |";
    // An element file's satellite names its orbit in the top border; a
    // moving one's transits have a title and heading of their own.
    const std::string border = orbit_border(st);
    for (int r = 0; r < 22; ++r) {
        const char* want = frame_rows[r];
        if (r + 3 == 11 && s.row_text(11) == precise_head)
            want = precise_head;
        if (r + 3 == 3)
            want = border.c_str();
        if (st.transit_screen && r + 3 == 10)
            want = transit_title;
        if (st.transit_screen && r + 3 == 11)
            want = transit_head;
        for (int c = 1; c <= 80; ++c) {
            const int ch = s.char_at(c, r + 3);
            if (legend && r + 3 == 24 && c >= 3 && c <= 78) {
                if (ch != static_cast<unsigned char>(shown[static_cast<std::size_t>(c - 1)]) && ch != ' ')
                    return false;
                continue;
            }
            if (want[c - 1] != ' ' && ch != static_cast<unsigned char>(want[c - 1]))
                return false;
        }
    }
    return true;
}

// The season the screen shows: each row runs start <= peak <= end in UTC,
// and the rows hold one local date each, a day apart.
// The transits a moving satellite's table shows: in time order, each
// start <= peak <= end, none before the listing's start, at most eleven;
// the table shows them row by row.
void check_transits(const state& st, const screen& s, bool at_prompt)
{
    if (st.transit_screen != moving_satellite(st) && at_prompt)
        broken("the table shows transits for a moving satellite only");
    if (!moving_satellite(st))
        return;
    // Elements too far from the season are not used: a notice, no transits.
    if (const std::vector<std::string> old = elements_too_old(st); !old.empty()) {
        if (at_prompt && s.row_text(17, 5, 4 + static_cast<int>(old[0].size())) != old[0])
            broken("the notice of old elements stands in place of the transits");
        return;
    }
    const transit_listing l = next_transits(st, 11);
    if (l.transits.size() > 11)
        broken("at most eleven transits");
    const offset_fn clock = clock_of(st);
    for (std::size_t i = 0; i < l.transits.size(); ++i) {
        const transit& t = l.transits[i];
        if (!(t.start <= t.peak && t.peak <= t.end))
            broken("a transit runs start <= peak <= end");
        if (t.peak < transits_from(st) || (i > 0 && !(l.transits[i - 1].peak < t.peak)))
            broken("the transits in time order from the listing's start");
        // A row whose clock differs from the first row's carries the mark.
        std::string shown = at_prompt ? s.row_text(13 + static_cast<int>(i), 3, 79) : std::string();
        const std::size_t mark = static_cast<std::size_t>(field::offset_mark_col - 3);
        if (at_prompt && i > 0 && mark < shown.size() && shown[mark] == '*' &&
            clock(t.peak) != clock(l.transits[0].peak))
            shown[mark] = ' ';
        if (at_prompt && shown != format_transit(t, clock))
            broken("the table shows the transits");
    }
}

void check_rows(const state& st)
{
    if (moving_satellite(st))
        return;   // check_transits
    const season_result r = screen_season(st);
    const offset_fn clock = clock_of(st);
    std::int32_t last = 0;
    for (std::size_t i = 0; i < r.days.size(); ++i) {
        const outage_day& d = r.days[i];
        if (!(d.start <= d.peak && d.peak <= d.end))
            broken("a row runs start <= peak <= end");
        const local_day l = local_of(d, r.model, clock);
        if (i > 0 && l.jdn != last + 1)
            broken("the rows hold one date each, a day apart");
        last = l.jdn;
    }
}

class checking_term : public script_term {
public:
    explicit checking_term(const state& st) : st_(st) {}
    // The command line gave the name or the location: its bytes, not a typed entry.
    bool name_given = false, location_given = false;

    int read_key(const screen& s) override
    {
        check(s);
        return script_term::read_key(s);
    }

private:
    void check(const screen& s) const
    {
        const state& st = st_;
        if (!(st.freq() == 0.0 || (st.freq() >= 1.0 && st.freq() <= 60.0)))
            broken("frequency in range");
        if (st.model() != model_kind::classic && st.model() != model_kind::precise)
            broken("a known model");
        if (!(st.ant_lat() == 0.0 || (st.ant_lat() >= -90.0 && st.ant_lat() <= 90.0)))
            broken("latitude in range");
        if (!(st.ant_lng() == 0.0 || (st.ant_lng() >= -180.0 && st.ant_lng() <= 180.0)))
            broken("longitude in range");
        if (st.given.dish.size && !(st.size() >= input(in::size).lo && st.size() <= input(in::size).hi))
            broken("size in range");
        const bool name_whole = name_given || utf8_whole(st.given.satellite.name);
        if (!name_whole || (!location_given && !utf8_whole(st.given.dish.location)))
            broken("a typed name is whole UTF-8");
        if (st.given.dish.zone.size() > zone_name_max || st.given.dish.zone.find('\0') != std::string::npos)
            broken("zone a name that fits, without a NUL");
        if (!st.given.dish.zone.empty() && !find_zone(st.given.dish.zone).ok())
            broken("zone empty or known to the database");
        // Typed hours go from -12 to 12; the zones in use run from 12
        // hours behind UTC to 14 ahead.
        const double utc_lo = st.given.dish.zone.empty() ? -12.0 : -14.0;
        if (!(st.utc() >= utc_lo && st.utc() <= 12.0))
            broken("utc in range");
        if (!valid_season(st))
            broken("a season of a year from 1950 to 2050, or none");
        if (!(st.tsys() >= 20.0 && st.tsys() <= 2000.0))
            broken("tsys in range");
        if (!(st.feed_loss() >= 0.0 && st.feed_loss() <= 3.0))
            broken("feed loss in range");
        if (!(st.threshold() == 0.0 || (st.threshold() >= 0.1 && st.threshold() <= 30.0)))
            broken("threshold in range or off");
        if (!(st.sun_temp() == 0.0 || (st.sun_temp() >= 1000.0 && st.sun_temp() <= 1e7)))
            broken("sun temperature in range or the quiet sun");
        if (!(st.min_elevation() >= 0.0 && st.min_elevation() <= 90.0))
            broken("elevation mask in range");
        if (!finite_state(st))
            broken("no NaN or infinity in the state");
        if (st.elements && st.model() != model_kind::precise)
            broken("a satellite of an element file keeps the precise model");
        if (st.pointing() != pointing_kind::track && st.pointing() != pointing_kind::mean)
            broken("a known pointing");
        if (s.wherex() < 1 || s.wherex() > 80 || s.wherey() < 1 || s.wherey() > 25)
            broken("cursor on the screen");
        const bool at_prompt = s.row_text(25, 1, static_cast<int>(std::strlen(main_prompt))) == main_prompt ||
                               s.row_text(25, 1, static_cast<int>(std::strlen(key_line))) == key_line;
        if (at_prompt && !frame_intact(s, st))
            broken("frame intact at the main prompt and at the key line");
        if (at_prompt && s.wherey() != 25)
            broken("the cursor on the command line at the main prompt and at the key line");
        if (at_prompt)
            check_rows(st);
        // A field shows the value in use, whatever was refused since.
        if (at_prompt && ((st.given.dish.lat.has_value() && s.row_text(6, 42, 51) != fixed(st.ant_lat(), 10, 5)) ||
                          (st.given.dish.lng.has_value() && s.row_text(6, 67, 76) != fixed(st.ant_lng(), 10, 5)) ||
                          (st.given.satellite.longitude.has_value() && s.row_text(4, 67, 72) != fixed(st.sat_lng(), 6, 1)) ||
                          (st.given.dish.size.has_value() && s.row_text(6, 21, 28) != fixed(st.size(), 6, 2) + " m")))
            broken("a given value's field shows it");
    }

    const state& st_;
};

// A report of inputs the checks let through: made, or refused only for a
// satellite below the dish's horizon.
void check_report(const options& opt)
{
    try {
        (void)make_report(opt, {1992, 2, 27});
    } catch (const run_ended& e) {
        if (std::strstr(e.what(), "below the horizon") == nullptr)
            broken("a report of good inputs is refused only below the horizon");
    }
}

// A day's profile, when the day is one of its season's: a header, then
// samples on whole tens of seconds of UTC, with a separation and a
// degradation that are never negative.
void check_profile(const options& opt)
{
    std::string text;
    try {
        text = make_report(opt, {1992, 2, 27});
    } catch (const run_ended&) {
        return;
    }
    if (text.rfind("utc,local,separation_deg,degradation_db\n", 0) != 0)
        broken("profile header");
    std::size_t lines = 0;
    for (std::size_t at = text.find('\n') + 1; at < text.size(); at = text.find('\n', at) + 1, ++lines) {
        const std::string row = text.substr(at, text.find('\n', at) - at);
        if (row.size() < 50 || row[4] != '-' || row[19] != '.' || row[20] != '0' || row[21] != 'Z' ||
            row[18] != '0' || row.find(",-") != std::string::npos)
            broken("profile rows on whole tens of seconds, nothing negative");
    }
    if (lines < 120)   // at least the 20 minutes around the window
        broken("profile spans the window and 10 minutes either side");
}

// The page, into the fuzzer's own directory whatever file was named (and
// as SVG for a PNG, which takes a tenth of a second to draw): written whole.
void check_page(options opt)
{
    if (opt.out == output::png)
        opt.out = output::svg;
    opt.out_file = opt.out == output::pdf ? "page.pdf" : "page.svg";
    std::FILE* err = std::tmpfile();
    const int status = write_page(opt, {1992, 2, 27}, stdout, err);
    char why[400] = {};
    std::rewind(err);
    const bool said = std::fgets(why, sizeof why, err) != nullptr;
    std::fclose(err);
    std::FILE* f = std::fopen(opt.out_file.c_str(), "rb");
    const bool written = f != nullptr && std::fgetc(f) != EOF;
    if (f)
        std::fclose(f);
    std::remove(opt.out_file.c_str());
    // A satellite below the dish's horizon is refused before anything is drawn.
    if (status == 2 && said && std::strstr(why, "below the horizon") != nullptr) {
        if (written)
            broken("nothing drawn for a satellite below the horizon");
        return;
    }
    if (status != 0 || !written)
        broken("a page of good inputs is written");
}

const char fuzz_elements[] =
    "INCLINED 87W\n"
    "1 99001U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  9991\n"
    "2 99001   4.5000  80.0000 0003000 270.0000 171.5753  1.00271000   101\n"
    "OLD 87W\n"
    "1 99002U 27001A   24060.25000000  .00000000  00000-0  00000-0 0  9999\n"
    "2 99002   0.0500  80.0000 0000200 270.0000 171.5753  1.00271000   107\n"
    "LOW ORBITER\n"
    "1 99003U 27001A   27070.50000000  .00000000  00000-0  00000-0 0  9992\n"
    "2 99003  51.6000  90.0000 0005000  10.0000 200.0000 15.50000000   104\n";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A capture writes a file: keep those in a directory of their own,
    // under $TMPDIR when it is set.
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/heliotab-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0)
        std::abort();
    // An element file for --elements sats.tle: an inclined geostationary
    // satellite, a station-kept one with old elements, and a low orbiter.
    if (std::FILE* f = std::fopen("sats.tle", "w")) {
        std::fputs(fuzz_elements, f);
        std::fclose(f);
    }
    // The font library keeps what it learns of the fonts for the rest of
    // the process: let it learn that once, before the inputs are watched
    // for leaks.
    const char* words[] = {"heliotab", "--season", "s", "--year", "1992", "--pdf", "page.pdf",
                           "87", "S", "L", "41", "76", "3"};
    parsed p = parse_options(static_cast<int>(std::size(words)), words);
    check_page(p.opt);
    p.opt.out = output::svg;
    check_page(p.opt);
    return 0;
}

// The arguments of a command line that was taken: each one given (not
// empty, nor the satellite's key in an element file) is held, as the
// table reads it; the others are not.
void check_arguments(const options& opt)
{
    const prediction_inputs& g = opt.given;
    const bool keyed = !g.satellite.elements.empty();
    const std::optional<double> held[] = {g.satellite.longitude, std::nullopt, std::nullopt,
                                          g.dish.lat, g.dish.lng, g.dish.size};
    const in ids[] = {in::sat_lng, in::sat_name, in::location, in::lat, in::lng, in::size};
    for (std::size_t i = 0; i < 6; ++i) {
        const bool given = i < opt.positional.size() && !opt.positional[i].empty() && !(i == 0 && keyed);
        if (i == 1 || i == 2) {
            if ((i == 1 ? g.satellite.name : g.dish.location) != (given ? opt.positional[i] : std::string()))
                broken("a name argument is held as given");
            continue;
        }
        if (held[i].has_value() != given)
            broken("a number argument is held exactly when it is given");
        if (given) {
            const input_value v = read_input(ids[i], opt.positional[i]);
            if (!v.ok() || v.v != *held[i])
                broken("a number argument is held as the table reads it");
        }
    }
    if (keyed && g.satellite.key != (opt.positional.empty() ? std::string() : opt.positional[0]))
        broken("with elements the first argument is the satellite's key");
}

// The listing of --from and --to: refused with status 2 and nothing
// written, or whole in its format. Spans beyond two months are only measured,
// to keep each input quick.
void check_listing(const options& opt)
{
    if (!check_schedule(opt) || !check_complete(opt))
        return;
    if (opt.out_file.find('/') != std::string::npos)
        return;   // files only in the fuzzer's own directory
    dish_row d;
    d.zone = opt.given.dish.zone;
    d.q.utc = opt.given.dish.utc.value_or(0.0);
    const listing_span span = listing_span_of(opt, dish_zone_clock(d));
    if (span.error.empty() && !(span.from < span.to && span.to - span.from <= 3653.0 * 86400.0 + 1.0))
        broken("a listing's span within ten years");
    if (!span.error.empty() || span.to - span.from > 62.0 * 86400.0)
        return;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = run_listing(opt, 1.8e9, out, err);
    const long written = std::ftell(out);
    std::rewind(out);
    char head[16] = {};
    const std::size_t got = std::fread(head, 1, sizeof head - 1, out);
    std::fclose(out);
    std::fclose(err);
    if (status != 0 && status != 1 && status != 2)
        broken("a listing's status is 0, 1 or 2");
    if (status == 2 && written != 0)
        broken("a refused listing writes nothing");
    const char* begins = opt.out == output::csv ? "dish," : opt.out == output::json ? "{\"windows\"" : "BEGIN:VCALENDAR";
    if (status == 0 && opt.out_file.empty() && std::string(head, got).rfind(begins, 0) != 0)
        broken("a listing begins with its format's head");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : -1; };

    std::vector<std::string> args{"heliotab"};
    int nargs = next();
    nargs = nargs < 0 ? 0 : nargs % 13;
    for (int i = 0; i < nargs; ++i) {
        int len = next();
        len = len < 0 ? 0 : len % 16;
        std::string a;
        for (int k = 0; k < len; ++k) {
            int b = next();
            if (b > 0)
                a.push_back(static_cast<char>(b));
        }
        args.push_back(a);
    }

    state st;
    checking_term term(st);
    term.name_given = nargs >= 2;
    term.location_given = nargs >= 3;
    for (int b = next(); b >= 0; b = next()) {
        if (b == 0) {
            int scan = next();
            term.ext(scan < 0 ? 0 : scan);
        } else if (b == 255) {
            const int hi = next(), lo = next();
            term.type({unicode_key + ((hi < 0 ? 0 : hi) << 8 | (lo < 0 ? 0 : lo))});
        } else {
            // No paths out of the fuzzer's own directory.
            term.type({b == '/' ? '_' : b});
        }
    }

    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    if (!p.error.empty() || p.opt.help || p.opt.version)
        return 0;   // the program says so and ends
    if (p.opt.schedule.empty())
        check_arguments(p.opt);
    // Element files only from the fuzzer's own directory (sats.tle, written
    // at start-up), read as the program reads them.
    if (!p.opt.given.satellite.elements.empty()) {
        if (p.opt.given.satellite.elements.find('/') != std::string::npos)
            return 0;
        std::FILE* err = std::tmpfile();
        const done loaded = load_elements(p.opt, err);
        std::fclose(err);
        if (!loaded)
            return 0;
        if (!p.opt.satellite || p.opt.given.satellite.name.empty() ||
            (p.opt.out == output::screen && !p.opt.element_file))
            broken("a satellite read from its file, with its longitude and name");
    }
    if (p.opt.listing()) {
        check_listing(p.opt);
        return 0;
    }
    if (p.opt.out == output::print || p.opt.out == output::csv || p.opt.out == output::json) {
        if (check_complete(p.opt))
            check_report(p.opt);
        return 0;
    }
    if (p.opt.out == output::profile) {
        if (check_complete(p.opt))
            check_profile(p.opt);
        return 0;
    }
    // A schedule's own checks: a schedule they let through takes its dishes
    // from its file alone.
    const done misplaced = check_schedule(p.opt);
    if (!p.opt.schedule.empty()) {
        if (misplaced && !p.opt.positional.empty())
            broken("a schedule takes no arguments");
        return 0;   // the station file has a target of its own
    }
    if (!misplaced)
        return 0;
    if (p.opt.out == output::pdf || p.opt.out == output::png || p.opt.out == output::svg) {
        if (check_complete(p.opt))
            check_page(p.opt);
        return 0;
    }
    if (p.opt.out != output::screen)
        return 0;
    console con(term);
    try {
        run(st, con, p.opt);
    } catch (const script_end&) {
    }
    // Once a session, as the search is the costly part: the transits of the
    // state it ended in.
    const screen& s = con.scr();
    const bool at_prompt = s.row_text(25, 1, static_cast<int>(std::strlen(main_prompt))) == main_prompt;
    check_transits(st, s, at_prompt);
    return 0;
}
