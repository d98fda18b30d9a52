/*
 * Turns the words of a command line into an options value, or into one message saying why the line
 * is refused. The work runs in steps over one shared options: the option words are split and sent
 * to the input table, the outputs or the file options; then combinations are checked, the
 * positional words are read into the same prediction inputs, and options without effect are
 * collected as warnings. The reading helpers return a text that is empty on success, and the first
 * one that is not empty ends the parsing. Whether the values a report needs are present is a
 * separate question, answered later by check_complete.
 */
#include "reports/options.h"

#include "input/input.h"
#include "input/inputs.h"

#include <cctype>
#include <charconv>
#include <utility>

// The rows for the arguments and for the table's options come from input_help, so they follow the
// input table by themselves. The rows from --print down are written by hand: an output added to
// output_options, or a word added to read_words, needs its own row here.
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

// Why a --profile day is refused: not a day at all, or one out of the
// years' range.
std::string day_refused(const std::string& option, const std::string& value, const char* give)
{
    // The limits in the message are the year input's own lo and hi, so the text follows the table
    // when the range there changes.
    const input_desc& year = input(in::year);
    return option + ": " + quoted(value) + (calendar_day(value) ? " is out of range" : " is not a day") + "; " +
           give + ", from " + plain_number(year.lo) + " to " + plain_number(year.hi);
}

// The options that choose the output; those with a value name its file.
struct output_option {
    // The name is compared whole and also copied into opt.out_option, where later messages quote
    // it.
    const char* name;
    output out;
    // True means that the option takes a value. For --profile that value is a day, not a file
    // name, so choose_output has to tell the two apart.
    bool file;
};

// output::screen has no row, because it is what stands when no output option is given. The order
// of the rows does not matter, since the names are all different.
const output_option output_options[] = {
    {"--print", output::print, false}, {"--csv", output::csv, false}, {"--json", output::json, false},
    {"--ics", output::ics, false},     {"--pdf", output::pdf, true},  {"--png", output::png, true},
    {"--svg", output::svg, true},      {"--profile", output::profile, true},
};

// Null when the name chooses no output, which includes the empty out_option of a run that has
// chosen none. The pointer leads into the constant table and stays good for the whole run.
const output_option* output_named(const std::string& name)
{
    for (const output_option& o : output_options)
        if (name == o.name)
            return &o;
    return nullptr;
}

// Records the output and, where it takes one, its value; returns the refusal or an empty text. For
// the options without a value the argument is not looked at, and read_words passes an empty one.
std::string choose_output(options& opt, const output_option& o, const std::string& value)
{
    // The screen doubles as the mark that nothing is chosen yet, so a second output is refused
    // even when it is the same: --csv --csv fails here.
    if (opt.out != output::screen)
        return opt.out_option + " and " + o.name + ": give one output at a time";
    opt.out = o.out;
    opt.out_option = o.name;
    // This must be tested before o.file, which is true for --profile as well; otherwise the day
    // would end up in out_file as the name of a file.
    if (o.out == output::profile) {
        if (!computed_day(value))
            return day_refused("--profile", value, "give the day as YYYY-MM-DD");
        opt.profile = value;
    } else if (o.file) {
        if (value.empty())
            return std::string(o.name) + ": give the name of the file to write";
        // A second page output has already been refused above, so a name found here can only come
        // from an earlier -o. The opposite order, --pdf first and -o after it, is caught in
        // take_file.
        if (!opt.out_file.empty())
            return std::string(o.name) + " and -o: give the file once, as " + o.name + " FILE";
        opt.out_file = value;
    }
    return {};
}

// A file option: the station file or the schedule's -o.
std::string take_file(options& opt, const std::string& name, const std::string& value)
{
    // Reached by -o "" as well as by --schedule= with nothing after the sign.
    if (value.empty())
        return name + ": give the name of the file";
    if (name == "-o" && !opt.out_file.empty()) {
        // The name already held may come from a page option or from an earlier -o, and the message
        // depends on which. With --pdf a.pdf -o b the page option is named; with --csv -o a -o b
        // the row found has no file, so the text says that -o was given twice.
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
    // The split is at the first slash. In 2/5/6 the second part is then 5/6, which is not a whole
    // number, and the piece is refused.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    // from_chars stops at the first character that does not fit, so the end pointer is compared
    // too: 3x is refused although 3 was read. It skips no blanks and takes no plus sign, and a
    // number too large for int comes back as an error in ec.
    auto whole = [](std::string_view s, int& out) {
        const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    int a = 0, b = 0;
    if (!whole(std::string_view(text).substr(0, slash), a) || !whole(std::string_view(text).substr(slash + 1), b) ||
        a < 1 || b < a || b > 10000)
        return false;
    // The results are written only once both numbers have passed, so a refused text leaves the
    // caller's piece as it was.
    k = a;
    n = b;
    return true;
}

// An input of the table given as an option: those of the prediction read
// into its value, the run's own (--pad, --part, the fetching) here, each by
// the table's rule.
std::string take_input(options& opt, const input_desc& d, const std::string& value)
{
    // Inputs of the prediction go through read_inputs, the same reader that takes the positional
    // words, so an option and an argument follow one rule.
    if (prediction_input(d.id)) {
        const given_input pair[] = {{d.id, value}};
        // What earlier options set is moved in and comes back with this value added. After a
        // failure opt.given may be left moved from, so the caller must stop at the message and not
        // read it again.
        outcome<prediction_inputs> r = read_inputs(pair, input_words::option, std::move(opt.given));
        if (!r)
            return r.message();
        opt.given = std::move(r).value();
        return {};
    }
    return take_setting(opt, d, value, input_words::option);
}

// The input of an option of this command line: not one of heliotab serve's.
const input_desc* option_input(const std::string& name)
{
    // An input that belongs to serve gives null just like an unknown name, so read_words handles
    // both in the same way.
    const input_desc* d = input_of_option(name);
    return d != nullptr && !serve_only(*d) ? d : nullptr;
}

// Expects a name that takes_value has accepted. The last line relies on this: after the table's
// inputs and the outputs, only --schedule and -o are left for take_file.
std::string take_option(options& opt, const std::string& name, const std::string& value)
{
    if (const input_desc* d = option_input(name))
        return take_input(opt, *d, value);
    if (const output_option* o = output_named(name))
        return choose_output(opt, *o, value);
    return take_file(opt, name, value);
}

// Decides whether read_words uses up the next word, so it must agree with take_option: a new
// option with a value has to be known to both. Each option of the input table takes one.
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
    // rfind with position 0 looks at the start of the word only, which makes it a prefix test.
    if (w.rfind("--", 0) == 0)
        return true;
    // The length is checked first because w[1] is read next. The cast is needed since isdigit is
    // undefined for negative char values.
    return w.size() >= 2 && w[0] == '-' && !std::isdigit(static_cast<unsigned char>(w[1])) && w[1] != '.';
}

// Also the size of argument_inputs, so the limit tested in read_words is what keeps the index in
// read_arguments within that array.
constexpr std::size_t max_positional = 6;

// Step one: the option words, each with its value, until the first
// positional word or "--"; the rest are positional. Gives the first error.
std::string read_words(int argc, const char* const* argv, options& opt)
{
    // Shared by both loops: the second goes on at the word where the first stopped.
    int i = 1;
    bool ended = false;   // by "--": every word after it is an argument
    for (; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        if (word == "--") {
            ++i;
            ended = true;
            break;
        }
        if (!option_word(word))
            break;
        std::string name = word, value;
        // Kept apart from the value because --pdf= has an empty value that was nevertheless given;
        // without the flag the next word would be swallowed in its place.
        bool inline_value = false;
        // Only the first sign splits the word, so a value may hold others: --cache=a=b gives the
        // value a=b.
        if (auto eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            inline_value = true;
        }
        if (takes_value(name)) {
            if (!inline_value) {
                // The next word is taken whatever it looks like, so a negative number can follow
                // its option: --utc -5 works without an equals sign.
                if (i + 1 >= argc)
                    return name + ": a value is missing; see heliotab --help";
                value = argv[++i] ? argv[i] : "";
            }
            if (std::string e = take_option(opt, name, value); !e.empty())
                return e;
            continue;
        }
        if (inline_value)
            return name + ": takes no value; see heliotab --help";
        // Only outputs without a value get this far, the others having been handled above.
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
        // Only words the program knows are refused here. An unknown word such as -x after the
        // first argument is kept as an argument, and after "--" nothing is checked.
        if (!ended && option_word(word) &&
            (takes_value(name) || output_named(name) || name == "--help" || name == "--version" ||
             name == "--offline"))
            return name + ": an option after the arguments; options stand before them (put it before SAT_LNG), "
                          "or give -- before an argument that begins with a dash";
        opt.positional.push_back(word);
    }
    // The element at index max_positional is the seventh word, the first one too many, and it
    // exists whenever this test holds.
    if (opt.positional.size() > max_positional)
        return std::to_string(opt.positional.size()) + " arguments, from '" + opt.positional[max_positional] +
               "' on, where at most 6 are taken (SAT_LNG SAT_NAME LOCATION LAT LNG SIZE); a name with blanks "
               "goes in quotes";
    return {};
}

// The six arguments' inputs, in their order.
constexpr in argument_inputs[max_positional] = {in::sat_lng, in::sat_name, in::location, in::lat, in::lng, in::size};

// The arguments read into the prediction's inputs, after the options: an
// empty one is not given (a later one can be given without it). With
// --elements the first names a satellite of the file, read with the file;
// a schedule takes none (check_schedule says so).
std::string read_arguments(options& opt)
{
    // The words stay in opt.positional unread, so a schedule can still be refused for having them,
    // and --help does not fail over a bad number.
    if (!opt.schedule.empty() || opt.help || opt.version)
        return {};
    // Positions count even when a word is empty: 87 "" "" 41.07 gives pairs for SAT_LNG and LAT
    // alone, and the latitude still lands on its own input.
    std::vector<given_input> pairs;
    for (std::size_t i = 0; i < opt.positional.size(); ++i) {
        if (i == 0 && !opt.given.satellite.elements.empty())
            opt.given.satellite.key = opt.positional[0];
        else if (!opt.positional[i].empty())   // an empty argument is one not given
            pairs.push_back({argument_inputs[i], opt.positional[i]});
    }
    // The arguments are read on top of what the options have set, which is why opt.given is handed
    // in and then replaced by the result.
    outcome<prediction_inputs> r = read_inputs(pairs, input_words::option, std::move(opt.given));
    if (!r)
        return r.message();
    opt.given = std::move(r).value();
    return {};
}

} // namespace

// Step two: the options that must or must not go together.
done check_together(const options& opt)
{
    // Looks at option values only, since the positional words are not read yet when parse_options
    // calls it. The order of the tests decides which message the user gets when several apply.
    const prediction_inputs& g = opt.given;
    const period_inputs& p = g.period;
    const bool has_model = g.model.model.has_value();
    const bool elements = !g.satellite.elements.empty();
    // utc is an optional, so --utc 0 counts as given and conflicts with --tz too.
    if (!g.dish.zone.empty() && g.dish.utc)
        return refused("--tz and --utc: give the zone or the hours, not both");
    if (g.dish.pointing && !elements)
        return refused("--pointing: only for a satellite of --elements FILE; the ideal satellite does not move");
    if (elements && has_model && g.model.model == model_kind::classic)
        return refused(
            "--model classic: a satellite of --elements is predicted by the precise model only; leave out --model");
    // A schedule has its own rules and returns before the tests for a single dish. Equal years
    // pass, so --from 2020 --to 2020 is one whole year.
    if (!opt.schedule.empty()) {
        if (!p.from || !p.to)
            return refused("--schedule: needs --from YEAR and --to YEAR");
        if (!p.from->day.empty() || !p.to->day.empty())
            return refused("--schedule: --from and --to take whole years (" +
                           (p.from->day.empty() ? p.to->day : p.from->day) + " was given)");
        if (p.from->year > p.to->year)
            return refused("--from: the first year comes after the last (--to)");
        if (opt.out != output::csv && opt.out != output::json && opt.out != output::ics)
            return refused("--schedule: give --csv, --json or --ics");
        return {};
    }
    if (opt.listing()) {
        // listing() is true when either end is given, so at most one is missing here. The message
        // opens with the option that was given, not with the missing one. The order of the two
        // days is left to listing_span_of, which turns them into dates first.
        if (!p.from || !p.to)
            return refused(std::string(!p.from ? "--to" : "--from") +
                           ": a listing needs both --from and --to (a year YYYY or a day YYYY-MM-DD)");
        if (opt.out != output::csv && opt.out != output::json && opt.out != output::ics)
            return refused("--from and --to: list the windows with --csv, --json or --ics");
        if (p.season != season_half::none || p.year != 0)
            return refused("--season and --year: a listing holds every window from --from to --to");
        if (p.days != 0)
            return refused("--days: a listing holds every window from --from to --to");
        return {};
    }
    // The screen lists a moving satellite's transits; a season's report
    // (--print among them) has none.
    if (g.dish.min_elevation && opt.out != output::screen)
        return refused("--min-elevation: the mask of transits on the screen, in a listing (give --from and --to) or "
                       "in a schedule; " + opt.out_option + " has none");
    if (opt.out == output::profile && (p.season != season_half::none || p.year != 0))
        return refused("--profile: the day sets the season; leave out --season and --year");
    // Schedules and listings have returned above, so a calendar that reaches this line has no span
    // to cover.
    if (opt.out == output::ics)
        return refused("--ics: writes a calendar; give --from and --to (with --schedule FILE for a station)");
    // Season and year come as a pair, and year 0 stands for not given. Having neither passes here;
    // check_complete refuses it later for the reports that need a season.
    if (p.season != season_half::none && p.year == 0)
        return refused("--season: needs --year YYYY as well");
    if (p.season == season_half::none && p.year != 0)
        return refused("--year: needs --season spring or --season fall as well");
    return {};
}

// Step three: options that are understood but change nothing in this run.
// The run goes on as it would without them; each is a warning.
std::vector<std::string> check_unused(const options& opt)
{
    std::vector<std::string> w;
    if (!opt.schedule.empty())
        return w;   // the schedule refuses the single-dish options itself
    const prediction_inputs& g = opt.given;
    const bool elements = !g.satellite.elements.empty();
    // Elements imply the precise model, as does a listing without --model.
    const bool precise =
        g.model.model == model_kind::precise || elements || (opt.listing() && !g.model.model.has_value());
    // Not the same as opt.listing(): this asks whether the output is a table whose number of days
    // can change, with or without --from and --to.
    const bool listing = opt.out == output::csv || opt.out == output::json;
    // The next three warnings are for written reports. The screen gets none of them, as its M key
    // leads to the model.
    const bool report = opt.out != output::screen;
    if (g.period.days != 0 && !precise)
        w.push_back("--days: the classic model always tabulates eleven days; --days is for --model precise");
    else if (g.period.days != 0 && !listing)
        w.push_back(std::string("--days: only --csv and --json list N days; ") +
                    (opt.out == output::screen ? "the screen shows its eleven"
                                               : opt.out_option + " shows the screen's eleven"));
    if (g.dish.height != 0.0 && !precise && report)
        w.push_back("--height: the classic model takes no height; it is for --model precise");
    // Compared with the table's default, so a --beam-k that gives just that value cannot be told
    // from one left out and brings no warning. --height 0 behaves likewise above.
    if (g.model.beam_k != input(in::beam_k).def && !precise && report)
        w.push_back("--beam-k: the classic model has its own beam; --beam-k is for --model precise");
    if (g.noise.threshold_db() > 0.0 && !precise && report)
        w.push_back("--threshold: the classic model's windows are its beam's, whatever the sun's noise; "
                    "--threshold is for --model precise");
    if (g.dish.min_elevation && !elements)
        w.push_back("--min-elevation: a satellite at a longitude is geostationary and has no transits; the mask "
                    "is for a moving satellite of --elements FILE");
    return w;
}

// Each step runs only while the error is empty, so at most one error is reported and warnings come
// only with a good line. Conflicts between options are reported before a badly written argument.
// When there is an error, the options returned are only partly filled.
parsed parse_options(int argc, const char* const* argv)
{
    parsed p;
    p.error = read_words(argc, argv, p.opt);
    if (p.error.empty())
        p.error = refusal_text(check_together(p.opt));
    if (p.error.empty())
        p.error = read_arguments(p.opt);
    if (p.error.empty())
        p.warnings = check_unused(p.opt);
    return p;
}

// Tests in the order of the arguments and reports the first value missing. The values are
// optionals, so a latitude or longitude of 0 counts as set.
done check_complete(const options& opt)
{
    const prediction_inputs& g = opt.given;
    if (!g.satellite.longitude)
        return refused("satellite longitude is not set; give it as the first argument (SAT_LNG)");
    if (!g.dish.lat)
        return refused("latitude is not set; give it as the fourth argument (LAT)");
    if (!g.dish.lng)
        return refused("longitude is not set; give it as the fifth argument (LNG)");
    if (!g.dish.size)
        return refused("dish size is not set; give it as the sixth argument (SIZE)");
    // A profile takes its season from its day and a listing covers all windows of its span, so
    // neither needs --season.
    if (g.period.season == season_half::none && opt.out != output::profile && !opt.listing())
        return refused("season is not set; give --season spring|fall and --year YYYY");
    return {};
}

// The words argument only selects how the input is named in a refusal; the value is read in the
// same way for each caller. An input that fits none of the branches is accepted without being
// stored, so a new setting needs a branch of its own.
std::string take_setting(options& opt, const input_desc& d, const std::string& value, input_words words)
{
    const std::string word = input_word(d, words);
    const input_value v = read_input(d, value);
    if (!v.ok())
        return word + ": " + v.error;
    if (d.id == in::pad)
        opt.pad = v.v;
    else if (d.id == in::alarm)
        opt.alarm = static_cast<int>(v.v);
    else if (d.id == in::part) {
        // Writes straight into opt, which is sound because read_part leaves both numbers alone
        // when it fails.
        if (!read_part(v.text, opt.part_k, opt.part_n))
            return word + ": " + quoted(v.text) + " is not a piece; give K/N, the piece K of N, 1 <= K <= N <= 10000";
    } else if (d.id == in::part_by) {
        if (v.text != "satellite" && v.text != "dish")
            return word + ": " + quoted(v.text) + " is not a way to share out a run; give satellite or dish";
        opt.part_by_dish = v.text == "dish";
        // Needed because satellite leaves part_by_dish false, which is also its default; this flag
        // alone shows that the option was given.
        opt.has_part_by = true;
    } else if (fetch_input(d)) {
        // Below, anything that is neither the cache nor the netrc file is stored as cacert, so
        // another fetching input would have to be told apart there first.
        if (v.text.empty())
            return word + ": give " + d.give;
        (d.id == in::cache ? opt.fetch.cache_dir : d.id == in::netrc ? opt.fetch.netrc : opt.fetch.cacert) = v.text;
    }
    return {};
}

