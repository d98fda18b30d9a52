/*
 * Turns the command line into an options record, and refuses or warns about what does not fit
 * together. parse_options runs three steps in order: reading the words, checking combinations, and
 * collecting warnings; an error ends the sequence. Inputs known to the shared input table are
 * parsed by it, and small tables of member pointers then say which field takes the value. Errors
 * travel as strings, with an empty one meaning success. The positional words are only stored while
 * parsing; check_positional and check_complete look at them later, when the caller asks.
 */
#include "command_line/options.h"

#include "input/input.h"

#include <cctype>
#include <charconv>
#include <utility>

// The lines for the arguments and the table's options come from input_help; those for outputs,
// files and plain switches are written here by hand, so a new entry in output_options needs its
// own line here.
std::string usage()
{
    return "Usage: heliotab [OPTIONS] [SAT_LNG [SAT_NAME [LOCATION [LAT [LNG [SIZE]]]]]]\n"
           "\n"
           "Predicts the sun outages of a geostationary satellite at a receiving dish.\n"
           "\n"
           "Arguments (a bare longitude is positive west and a bare latitude positive\n"
           "north; a hemisphere letter before or after the number says it outright):\n" +
           input_help(false) +
           "\n"
           "Options:\n" +
           input_help(true) +
           "  --print              write the finished screen to standard output and exit\n"
           "  --csv                write the outage table as CSV and exit\n"
           "  --json               write inputs, pointing data and table as JSON and exit\n"
           "  --pdf FILE           draw the season on an A4 page as PDF into FILE and exit;\n"
           "                       a FILE of - is standard output\n"
           "  --png FILE           the page as PNG, 1240x1754 pixels (150 dpi)\n"
           "  --svg FILE           the page as SVG\n"
           "  --profile YYYY-MM-DD write one day's pass as CSV every 10 s, from 10 minutes\n"
           "                       before its window to 10 minutes after (the date sets\n"
           "                       the season): utc,local,separation_deg,degradation_db\n"
           "  --schedule FILE      every window of every dish of a station file (CSV:\n"
           "                       dish, satellite, sat_lng, lat, lng, size, zone or\n"
           "                       utc..., sat with --elements); takes no arguments;\n"
           "                       with --from, --to and --csv, --json or --ics; a FILE\n"
           "                       of - is standard input\n"
           "  --ics                write the schedule or the listing as an iCalendar\n"
           "                       calendar\n"
           "  -o FILE              write the schedule or the listing to FILE, replaced\n"
           "                       whole (- is standard output)\n"
           "  --offline            with an --elements URL: the cached copy alone\n"
           "  --help               this text\n"
           "  --version            the program's name and version\n"
           "  --                   the end of the options\n"
           "\n"
           "Keys at the main prompt: S satellite, A antenna, O outage season, M model,\n"
           "N noise, G chart, I help, V version, Q (or Enter, Esc) quit.\n"
           "\n"
           "The sun's noise lowers C/N by 10 log10(1 + rise / (feed loss x Tsys)) dB, the\n"
           "rise being the sun's temperature averaged over its disc by the beam. A day\n"
           "whose peak degradation is more than the link's clear-sky margin loses the link\n"
           "at its peak; give the margin as --threshold for the windows when it is lost.\n"
           "\n"
           "Example:\n"
           "  heliotab --utc 5 --season spring --year 1992 --print \\\n"
           "      87 \"SAT 87W\" \"Wilkes-Barre\" 41.07 76.2858 3\n";
}

namespace {

std::string refused(const std::string& door, const input_value& v) { return door + ": " + v.error; }

// YYYY-MM-DD of a real day from 1950 to 2050.
// A day of the calendar written YYYY-MM-DD, in any year.
bool calendar_day(const std::string& v)
{
    // The length comes first because the indexes below reach v[9].
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(v[static_cast<std::size_t>(i)])))
            return false;
    // With the digits checked, std::stoi cannot throw here.
    const int y = std::stoi(v.substr(0, 4)), m = std::stoi(v.substr(5, 2)), d = std::stoi(v.substr(8, 2));
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is tested before it indexes the table. The table holds 29 for February and a
    // common year lowers it to 28: 2024-02-29 passes, 2023-02-29 does not, and 1900 is a common
    // year while 2000 is a leap year.
    return m >= 1 && m <= 12 && d >= 1 && d <= (m == 2 && !leap ? 28 : month_days[m - 1]);
}

// Such a day within the years the program computes.
bool iso_day(const std::string& v)
{
    const input_desc& year = input(in::year);
    return calendar_day(v) && std::stoi(v.substr(0, 4)) >= year.lo && std::stoi(v.substr(0, 4)) <= year.hi;
}

// Why a day is refused: not a day at all, or one out of the years' range.
std::string day_refused(const std::string& option, const std::string& value, const char* give)
{
    // A real date can only fail on its year, so calendar_day picks the wording: 2023-02-30 "is not
    // a day", while a true date beyond the table's years "is out of range".
    const input_desc& year = input(in::year);
    return option + ": " + quoted(value) + (calendar_day(value) ? " is out of range" : " is not a day") + "; " +
           give + ", from " + std::to_string(static_cast<int>(year.lo)) + " to " +
           std::to_string(static_cast<int>(year.hi));
}

// Where each number input of the command line goes in the options, and
// the mark its giving sets.
struct number_target {
    in id;
    double options::*var;
    // Null when the giving needs no mark. A mark tells a value the user typed from a default that
    // happens to be equal.
    bool options::*flag;
};

// The four noise inputs share has_noise, so giving one of them is enough to set it. The height and
// the beam constant have no mark; check_unused compares their values with 0 and with the table's
// default instead.
const number_target number_targets[] = {
    {in::utc, &options::utc, &options::has_utc},         {in::freq, &options::freq, &options::has_freq},
    {in::beam_k, &options::beam_k, nullptr},             {in::height, &options::height, nullptr},
    {in::tsys, &options::tsys, &options::has_noise},     {in::feed_loss, &options::feed_loss, &options::has_noise},
    {in::threshold, &options::threshold, &options::has_noise},
    {in::sun_temp, &options::sun_temp, &options::has_noise},
    {in::pad, &options::pad, nullptr},
    {in::min_elevation, &options::min_elevation, &options::has_min_elevation},
};

struct whole_target {
    in id;
    int options::*var;
};

// These have no marks: the checks below read a zero in year, from, to or days as not given.
const whole_target whole_targets[] = {
    {in::year, &options::year}, {in::from, &options::from}, {in::to, &options::to},
    {in::days, &options::days}, {in::alarm, &options::alarm},
};

// The options that choose the output; those with a value name its file.
struct output_option {
    const char* name;
    output out;
    // True when the option takes a value. That includes --profile, whose value is a day and not a
    // file name, which is why choose_output tests for the profile before it looks at this field.
    bool file;
};

const output_option output_options[] = {
    {"--print", output::print, false}, {"--csv", output::csv, false}, {"--json", output::json, false},
    {"--ics", output::ics, false},     {"--pdf", output::pdf, true},  {"--png", output::png, true},
    {"--svg", output::svg, true},      {"--profile", output::profile, true},
};

// Returns null for a name that is not an output, an empty name included; callers use this as the
// test for one.
const output_option* output_named(const std::string& name)
{
    for (const output_option& o : output_options)
        if (name == o.name)
            return &o;
    return nullptr;
}

std::string choose_output(options& opt, const output_option& o, const std::string& value)
{
    // output::screen stands for no choice yet, so a second output option is refused even when it
    // repeats the first.
    if (opt.out != output::screen)
        return opt.out_option + " and " + o.name + ": give one output at a time";
    opt.out = o.out;
    opt.out_option = o.name;
    if (o.out == output::profile) {
        if (!iso_day(value))
            return day_refused("--profile", value, "give the day as YYYY-MM-DD");
        opt.profile = value;
    } else if (o.file) {
        if (value.empty())
            return std::string(o.name) + ": give the name of the file to write";
        // Catches -o before the page option, as in -o a.pdf --pdf b.pdf. take_file catches the
        // opposite order.
        if (!opt.out_file.empty())
            return std::string(o.name) + " and -o: give the file once, as " + o.name + " FILE";
        opt.out_file = value;
    }
    return {};
}

// A file option: the station file or the schedule's -o.
std::string take_file(options& opt, const std::string& name, const std::string& value)
{
    if (value.empty())
        return name + ": give the name of the file";
    // out_file is shared by -o and the page options, so a name already there came from one or the
    // other; out_option tells which, for the message.
    if (name == "-o" && !opt.out_file.empty()) {
        const output_option* page = output_named(opt.out_option);
        return page && page->file ? opt.out_option + " and -o: give the file once, as " + opt.out_option + " FILE"
                                  : std::string("-o: given twice; give the file once");
    }
    (name == "-o" ? opt.out_file : opt.schedule) = value;
    return {};
}

// "K/N" of --part, 1 <= K <= N <= 10000.
bool read_part(const std::string& text, int& k, int& n)
{
    // Splits at the first slash. In 2/3/4 the right half is 3/4, where from_chars stops at the
    // slash short of the end, so the text is refused.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    // The whole text must be one number: blanks, a plus sign, trailing characters and a value too
    // large for int all fail. A minus sign is read, and the range test below refuses the result.
    auto whole = [](std::string_view s, int& out) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    int a = 0, b = 0;
    if (!whole(std::string_view(text).substr(0, slash), a) || !whole(std::string_view(text).substr(slash + 1), b) ||
        a < 1 || b < a || b > 10000)
        return false;
    // Stored only once both numbers hold, so a refused text leaves k and n as they were. 3/8 gives
    // 3 and 8; 9/8 fails because N is less than K.
    k = a;
    n = b;
    return true;
}

// An input of the table given as an option, read by the table's parser.
std::string take_input(options& opt, const input_desc& d, const std::string& value)
{
    // --from and --to take a day as well as a year.
    if ((d.id == in::from || d.id == in::to) && iso_day(value)) {
        (d.id == in::from ? opt.from : opt.to) = std::stoi(value.substr(0, 4));
        (d.id == in::from ? opt.from_day : opt.to_day) = value;
        return {};
    }
    // A dash shows that a day was meant, so 1992-13-01 gets the message about days and not the one
    // about a bad number.
    if ((d.id == in::from || d.id == in::to) && value.find('-') != std::string::npos)
        return day_refused(d.option, value, "give a year YYYY or a day YYYY-MM-DD");
    const input_value v = read_input(d, value);
    if (!v.ok())
        return refused(d.option, v);
    // The last giving wins. After --from 1992-03-01 --from 1993 the year is 1993, and without this
    // the day of 1992 would remain beside it.
    if (d.id == in::from || d.id == in::to)
        (d.id == in::from ? opt.from_day : opt.to_day).clear();
    // The numeric tables are searched first; an id found there is stored and done. The inputs left
    // for the branches below are kept as text or as a choice of words.
    for (const number_target& t : number_targets)
        if (t.id == d.id) {
            opt.*t.var = v.v;
            if (t.flag)
                opt.*t.flag = true;
            return {};
        }
    for (const whole_target& t : whole_targets)
        if (t.id == d.id) {
            opt.*t.var = static_cast<int>(v.v);
            return {};
        }
    if (d.id == in::season)
        opt.season = season_of(v.text);
    else if (d.id == in::model) {
        // Any text the table's parser accepts other than precise selects the classic model, so a
        // third model needs a case of its own here. The pointing below works the same way, with
        // track as the fallback.
        opt.model = v.text == "precise" ? model_kind::precise : model_kind::classic;
        opt.has_model = true;
    } else if (d.id == in::tz)
        opt.tz = v.text;
    else if (d.id == in::elements) {
        if (v.text.empty())
            return "--elements: give the name of the element file";
        opt.elements = v.text;
    } else if (d.id == in::pointing) {
        opt.pointing = v.text == "mean" ? pointing_kind::mean : pointing_kind::track;
        opt.has_pointing = true;
    } else if (d.id == in::part) {
        // The parser hands over the text as it is; the form K/N and its range are judged here.
        if (!read_part(v.text, opt.part_k, opt.part_n))
            return "--part: " + quoted(v.text) + " is not a piece; give K/N, the piece K of N, 1 <= K <= N <= 10000";
    } else if (d.id == in::part_by) {
        if (v.text != "satellite" && v.text != "dish")
            return "--part-by: " + quoted(v.text) + " is not a way to share out a run; give satellite or dish";
        opt.part_by_dish = v.text == "dish";
        // Which way was chosen does not tell whether the user chose it, hence the separate mark.
        opt.has_part_by = true;
    } else if (fetch_input(d)) {
        if (v.text.empty())
            return std::string(d.option) + ": give " + d.give;
        (d.id == in::cache ? opt.fetch.cache_dir : d.id == in::netrc ? opt.fetch.netrc : opt.fetch.cacert) = v.text;
    }
    // An input that no branch above stores also ends here as a success, so a new option of the
    // table needs a target or a branch to have an effect.
    return {};
}

// The input of an option of this command line: not one of heliotab serve's.
const input_desc* option_input(const std::string& name)
{
    const input_desc* d = input_of_option(name);
    // An option meant for serve alone is treated as unknown, and so falls through to the refusals
    // in read_words.
    return d != nullptr && !serve_only(*d) ? d : nullptr;
}

// Expects a name that takes_value has accepted. The last line relies on this: only --schedule and
// -o can reach take_file, which treats a name other than -o as the schedule.
std::string take_option(options& opt, const std::string& name, const std::string& value)
{
    if (const input_desc* d = option_input(name))
        return take_input(opt, *d, value);
    if (const output_option* o = output_named(name))
        return choose_output(opt, *o, value);
    return take_file(opt, name, value);
}

// Must agree with take_option: a name accepted here has the next word consumed as its value and is
// then stored there.
bool takes_value(const std::string& name)
{
    if (option_input(name) != nullptr)
        return true;
    if (const output_option* o = output_named(name))
        return o->file;
    return name == "--schedule" || name == "-o";
}

// A word that stands for an option: "--" and a name, or one dash and a
// letter ("-o"); "-87.5" and "-.5" are numbers, "-" a word of its own.
bool option_word(const std::string& w)
{
    if (w.rfind("--", 0) == 0)
        return true;
    return w.size() >= 2 && w[0] == '-' && !std::isdigit(static_cast<unsigned char>(w[1])) && w[1] != '.';
}

// The number of arguments in the usage line, SAT_LNG to SIZE; the message in read_words spells it
// out as well.
constexpr std::size_t max_positional = 6;

// Step one: the option words, each with its value, until the first
// positional word or "--"; the rest are positional. Gives the first error.
std::string read_words(int argc, const char* const* argv, options& opt)
{
    int i = 1;
    bool ended = false;   // by "--": every word after it is an argument
    for (; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        if (word == "--") {
            // Steps past the -- itself, since the second loop goes on from the same index.
            ++i;
            ended = true;
            break;
        }
        if (!option_word(word))
            break;
        std::string name = word, value;
        bool inline_value = false;
        // Splits at the first equals sign only, so a value may contain others: --elements=a=b
        // gives the value a=b.
        if (auto eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            inline_value = true;
        }
        if (takes_value(name)) {
            if (!inline_value) {
                if (i + 1 >= argc)
                    return name + ": a value is missing; see heliotab --help";
                // The next word is the value whatever it looks like, so a negative number or the -
                // of standard output is not mistaken for an option.
                value = argv[++i] ? argv[i] : "";
            }
            if (std::string e = take_option(opt, name, value); !e.empty())
                return e;
            continue;
        }
        if (inline_value)
            return name + ": takes no value; see heliotab --help";
        // Only the outputs without a value get this far, as takes_value has claimed the others;
        // hence the empty value.
        if (const output_option* o = output_named(name)) {
            if (std::string e = choose_output(opt, *o, {}); !e.empty())
                return e;
        } else if (name == "--offline")
            opt.fetch.offline = true;
        else if (name == "--help")
            opt.help = true;
        else if (name == "--version")
            opt.version = true;
        else
            return name + ": unknown option; see heliotab --help";
    }
    for (; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        // An option of the program's after the arguments is one put in the
        // wrong place, not a name or a number.
        const std::string name = word.substr(0, word.find('='));
        // Refuses only words that name a known option, so that a dashed word such as -x can still
        // be an argument. After -- even a known option's name is taken as one.
        if (!ended && option_word(word) &&
            (takes_value(name) || output_named(name) || name == "--help" || name == "--version" ||
             name == "--offline"))
            return name + ": an option after the arguments; options stand before them (put it before SAT_LNG), "
                          "or give -- before an argument that begins with a dash";
        opt.positional.push_back(word);
    }
    // Checked after the loop so that the message can give the full count. Index 6 is the seventh
    // word, the first one too many.
    if (opt.positional.size() > max_positional)
        return std::to_string(opt.positional.size()) + " arguments, from '" + opt.positional[max_positional] +
               "' on, where at most 6 are taken (SAT_LNG SAT_NAME LOCATION LAT LNG SIZE); a name with blanks "
               "goes in quotes";
    return {};
}

// Step two: the options that must or must not go together.
std::string check_together(const options& opt)
{
    // has_utc is tested because the number alone cannot show that it was given.
    if (!opt.tz.empty() && opt.has_utc)
        return "--tz and --utc: give the zone or the hours, not both";
    if (opt.has_pointing && opt.elements.empty())
        return "--pointing: only for a satellite of --elements FILE; the ideal satellite does not move";
    // has_model limits the refusal to a classic model the user typed. Without --model the run goes
    // on, and check_unused counts it as precise because of the elements.
    if (!opt.elements.empty() && opt.has_model && opt.model == model_kind::classic)
        return "--model classic: a satellite of --elements is predicted by the precise model only; leave out --model";
    // A schedule has its own rules and returns at the end of this block, so the checks on
    // listings, seasons and single outputs below do not apply to it.
    if (!opt.schedule.empty()) {
        if (opt.from == 0 || opt.to == 0)
            return "--schedule: needs --from YEAR and --to YEAR";
        if (!opt.from_day.empty() || !opt.to_day.empty())
            return "--schedule: --from and --to take whole years (" +
                   (opt.from_day.empty() ? opt.to_day : opt.from_day) + " was given)";
        // The same year twice is allowed and makes a schedule of one year.
        if (opt.from > opt.to)
            return "--from: the first year comes after the last (--to)";
        if (opt.out != output::csv && opt.out != output::json && opt.out != output::ics)
            return "--schedule: give --csv, --json or --ics";
        return {};
    }
    if (opt.listing()) {
        // The message opens with the option that was given: when --from is missing it begins with
        // --to.
        if (opt.from == 0 || opt.to == 0)
            return std::string(opt.from == 0 ? "--to" : "--from") +
                   ": a listing needs both --from and --to (a year YYYY or a day YYYY-MM-DD)";
        if (opt.out != output::csv && opt.out != output::json && opt.out != output::ics)
            return "--from and --to: list the windows with --csv, --json or --ics";
        if (opt.season != season_half::none || opt.year != 0)
            return "--season and --year: a listing holds every window from --from to --to";
        if (opt.days != 0)
            return "--days: a listing holds every window from --from to --to";
        return {};
    }
    // The screen lists a moving satellite's transits; a season's report
    // (--print among them) has none.
    if (opt.has_min_elevation && opt.out != output::screen)
        return "--min-elevation: the mask of transits on the screen, in a listing (give --from and --to) or in a "
               "schedule; " + opt.out_option + " has none";
    // Must come before the season and year pairing below, which would otherwise ask for the
    // missing half of a pair that a profile does not take at all.
    if (opt.out == output::profile && (opt.season != season_half::none || opt.year != 0))
        return "--profile: the day sets the season; leave out --season and --year";
    // Schedules and listings have returned by now, so a calendar that gets here has no range of
    // years to cover.
    if (opt.out == output::ics)
        return "--ics: writes a calendar; give --from and --to (with --schedule FILE for a station)";
    // With the test after it this keeps season and year both set or both unset, which lets
    // check_complete look at the season alone.
    if (opt.season != season_half::none && opt.year == 0)
        return "--season: needs --year YYYY as well";
    if (opt.season == season_half::none && opt.year != 0)
        return "--year: needs --season spring or --season fall as well";
    return {};
}

// Step three: options that are understood but change nothing in this run.
// The run goes on as it would without them; each is a warning.
std::vector<std::string> check_unused(const options& opt)
{
    std::vector<std::string> w;
    if (!opt.schedule.empty())
        return w;   // the schedule refuses the single-dish options itself
    // Elements imply the precise model, as does a listing without --model.
    const bool precise = opt.model == model_kind::precise || !opt.elements.empty() || (opt.listing() && !opt.has_model);
    // About the output format, not the same as opt.listing(): a single season written as CSV or
    // JSON also counts, since its table can hold N days.
    const bool listing = opt.out == output::csv || opt.out == output::json;
    // The model can still be changed at the main prompt with the M key, so the warnings that
    // depend on the model alone are kept for reports.
    const bool report = opt.out != output::screen;
    // The model is looked at first, so one --days gives one warning at most. With --days 30
    // --model precise --print the second applies and says that --print shows the screen's eleven.
    if (opt.days != 0 && !precise)
        w.push_back("--days: the classic model always tabulates eleven days; --days is for --model precise");
    else if (opt.days != 0 && !listing)
        w.push_back(std::string("--days: only --csv and --json list N days; ") +
                    (opt.out == output::screen ? "the screen shows its eleven"
                                               : opt.out_option + " shows the screen's eleven"));
    if (opt.height != 0.0 && !precise && report)
        w.push_back("--height: the classic model takes no height; it is for --model precise");
    // Compared with the table's default for want of a mark, so typing the default value itself
    // brings no warning.
    if (opt.beam_k != input(in::beam_k).def && !precise && report)
        w.push_back("--beam-k: the classic model has its own beam; --beam-k is for --model precise");
    if (opt.threshold > 0.0 && !precise && report)
        w.push_back("--threshold: the classic model's windows are its beam's, whatever the sun's noise; "
                    "--threshold is for --model precise");
    if (opt.has_min_elevation && opt.elements.empty())
        w.push_back("--min-elevation: a satellite at a longitude is geostationary and has no transits; the mask "
                    "is for a moving satellite of --elements FILE");
    return w;
}

} // namespace

// Returns either an error or warnings, not both. On an error the options may be half filled.
// Combinations are checked whether or not --help was given, so --year 1992 --help reports the
// missing season.
parsed parse_options(int argc, const char* const* argv)
{
    parsed p;
    p.error = read_words(argc, argv, p.opt);
    if (p.error.empty())
        p.error = check_together(p.opt);
    if (p.error.empty())
        p.warnings = check_unused(p.opt);
    return p;
}

std::string check_positional(const std::vector<std::string>& words)
{
    // Each value by the table's rule, as the dialog that edits it reads it.
    static const std::pair<std::size_t, in> checked[] = {{0, in::sat_lng}, {3, in::lat}, {4, in::lng}, {5, in::size}};
    // Words 1 and 2 are the satellite's name and the location, free text with nothing to check.
    // The value read is dropped: this only tests the words, which stay as text in the options.
    for (const auto& [index, id] : checked) {
        // A missing word is no error here; check_complete is the one that insists on it.
        if (index >= words.size())
            continue;
        const input_value v = read_input(id, words[index]);
        if (!v.ok())
            return refused(input(id).option, v);
    }
    return {};
}

std::string check_complete(const options& opt)
{
    static const struct {
        std::size_t index;
        const char* missing;
    } needed[] = {
        {0, "satellite longitude is not set; give it as the first argument (SAT_LNG)"},
        {3, "latitude is not set; give it as the fourth argument (LAT)"},
        {4, "longitude is not set; give it as the fifth argument (LNG)"},
        {5, "dish size is not set; give it as the sixth argument (SIZE)"},
    };
    // Goes in argument order and names the first gap. With four words, indexes 0 and 3 are present
    // and the message is about the longitude, index 4. An empty word still counts as given.
    for (const auto& n : needed)
        if (opt.positional.size() <= n.index)
            return n.missing;
    // A profile takes its season from its day and a listing covers every window in its range, so
    // neither needs one.
    if (opt.season == season_half::none && opt.out != output::profile && !opt.listing())
        return "season is not set; give --season spring|fall and --year YYYY";
    return {};
}
