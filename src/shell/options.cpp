/*
 * Turns the command line into an options value, or into one line saying what is wrong and what is
 * accepted. parse_options reads options up to the first plain word, hands each value to
 * take_option or choose_output, and judges combinations only after the last word, since options
 * may come in any order. The positional words are just collected there: check_positional judges
 * those present, and check_complete asks for those that a run without the screen needs. The first
 * error ends the parsing, and the options may then be half filled.
 */
#include "shell/options.h"

#include "entry/ant_data.h"
#include "entry/outage_data.h"
#include "entry/sat_data.h"
#include "base/number.h"

#include <cctype>
#include <cmath>
#include <cstring>

// The ranges told here are written out again in number_options, take_option and check_positional,
// so a change to one needs the others.
const char usage_text[] =
    "Usage: heliotab [OPTIONS] [SAT_LNG [SAT_NAME [LOCATION [LAT [LNG [SIZE]]]]]]\n"
    "\n"
    "Predicts the sun outages of a geostationary satellite at a receiving dish.\n"
    "\n"
    "Arguments:\n"
    "  SAT_LNG    satellite longitude, decimal degrees, positive west (-180 to 180)\n"
    "  SAT_NAME   satellite name (34 characters shown)\n"
    "  LOCATION   antenna location (30 characters shown)\n"
    "  LAT        antenna latitude, positive north: 41.07, 4104.2 (degrees and\n"
    "             minutes) or 410412 (degrees, minutes and seconds)\n"
    "  LNG        antenna longitude, positive west, written like LAT\n"
    "  SIZE       dish diameter in metres (1 to 10)\n"
    "\n"
    "Options:\n"
    "  --utc HOURS          UTC minus local time, -12 to 12 (5 for US Eastern)\n"
    "  --season spring|fall with --year: the season to tabulate\n"
    "  --year YYYY          1950 to 2050\n"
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
    "  --model classic|precise  the model (classic); precise: the sun from ERFA\n"
    "  --freq GHZ           receive frequency, 1 to 60 (4)\n"
    "  --beam-k K           beam = K x wavelength / size, 50 to 80 (70)\n"
    "  --height METRES      antenna height above the WGS84 ellipsoid (0)\n"
    "  --days N             precise reports: the N days around the least separation\n"
    "  --tz ZONE            the station's IANA time zone, e.g. America/New_York\n"
    "  --tsys K             clear-sky system noise temperature, 20 to 2000 (130)\n"
    "  --feed-loss DB       feed loss, 0 to 3 (0)\n"
    "  --threshold DB       a window is where the sun's noise lowers C/N by at\n"
    "                       least this, 0.1 to 30 (none: the disc touches the beam)\n"
    "  --sun-temp K         the sun's temperature (the quiet sun, 120000 f^-0.75)\n"
    "  --schedule FILE      every window of every dish of a station file (CSV:\n"
    "                       dish, satellite, sat_lng, lat, lng, size, zone or\n"
    "                       utc...); takes no arguments; with --from, --to and\n"
    "                       --csv, --json or --ics; a FILE of - is standard input\n"
    "  --from YYYY          the schedule's first year, 1950 to 2050\n"
    "  --to YYYY            the schedule's last year\n"
    "  --ics                write the schedule as an iCalendar calendar\n"
    "  -o FILE              write the schedule to FILE, replaced whole (- is\n"
    "                       standard output)\n"
    "  --pad MINUTES        widen each window by this on both sides, 0 to 120\n"
    "  --alarm MINUTES      with --ics: a reminder before each event, 0 to 1440\n"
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

namespace {

// The word is one number and nothing else (blanks may follow).
bool whole_number(const std::string& word)
{
    // str_to_num leaves `end` where it stopped reading; if it has not moved, there was no number.
    // So "5" and "5  " pass, while "5x" and an empty word do not.
    const char* end = nullptr;
    str_to_num(word.c_str(), &end);
    if (end == word.c_str())
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

// Gives the refusals of a value one form: --freq with 99 reads "--freq: '99' is refused; give the
// receive frequency in GHz, from 1 to 60".
std::string refused(const std::string& what, const std::string& value, const char* accepted)
{
    return what + ": '" + value + "' is refused; " + accepted;
}

// Only `a` is lowered, so `b` must be given in lower case. The cast to unsigned char is needed
// because tolower is undefined for negative values, which a plain char may hold.
bool lower_equal(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

// A number option: one number and nothing else, from lo to hi.
bool number_within(const std::string& value, double lo, double hi, double& out)
{
    if (!whole_number(value))
        return false;
    const double v = str_to_num(value.c_str());
    // Written as a negation so that NaN, for which both comparisons are false, is refused too.
    if (!(v >= lo && v <= hi))
        return false;
    // Negative zero compares equal to 0 and is stored as plain 0, so no minus sign turns up when
    // it is printed. On a refusal `out` keeps its old value.
    out = v == 0.0 ? 0.0 : v;
    return true;
}

// YYYY-MM-DD of a real day from 1950 to 2050.
bool iso_day(const std::string& v)
{
    // The length is settled first, so that the fixed positions below exist.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return false;
    // Digits are checked before std::stoi, which would throw on letters and would accept a sign or
    // leading blanks.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(v[static_cast<std::size_t>(i)])))
            return false;
    const int y = std::stoi(v.substr(0, 4)), m = std::stoi(v.substr(5, 2)), d = std::stoi(v.substr(8, 2));
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year through the rule of 400; 2023 is not, so 2023-02-29 meets the limit of
    // 28 and is refused.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month is tested before it is used as an index: && stops at the first false, so
    // month_days is read only for 1 to 12.
    return y >= first_yr && y <= last_yr && m >= 1 && m <= 12 && d >= 1 &&
           d <= (m == 2 && !leap ? 28 : month_days[m - 1]);
}

// The options that take a number: the name, the range, where it goes and
// what is accepted.
struct number_option {
    const char* name;
    double lo, hi;
    // Pointers to members let one loop in take_option fill whichever field the row names.
    double options::*var;
    // Set when the option is given, for values whose mere presence matters; null where no such
    // record is kept.
    bool options::*flag;
    const char* accepted;
};

// Both takes_value and take_option read this table, so a new number option needs a row here and no
// code. The range stands twice in a row, as limits and in words, and the two must agree. The four
// options of the noise share has_noise, so any one of them sets it.
const number_option number_options[] = {
    {"--freq", 1.0, 60.0, &options::freq, &options::has_freq, "give the receive frequency in GHz, from 1 to 60"},
    {"--beam-k", 50.0, 80.0, &options::beam_k, nullptr, "give the beamwidth factor k, from 50 to 80"},
    {"--height", -500.0, 9000.0, &options::height, nullptr,
     "give the antenna's height above the WGS84 ellipsoid in metres, from -500 to 9000"},
    {"--tsys", 20.0, 2000.0, &options::tsys, &options::has_noise,
     "give the clear-sky system noise temperature in K, from 20 to 2000"},
    {"--feed-loss", 0.0, 3.0, &options::feed_loss, &options::has_noise, "give the feed loss in dB, from 0 to 3"},
    {"--threshold", 0.1, 30.0, &options::threshold, &options::has_noise,
     "give the degradation that makes an outage in dB, from 0.1 to 30"},
    {"--sun-temp", 1000.0, 1e7, &options::sun_temp, &options::has_noise,
     "give the sun's brightness temperature in K, from 1000 to 10000000"},
    {"--pad", 0.0, 120.0, &options::pad, nullptr, "give the minutes to add on either side, from 0 to 120"},
};

// The options that choose the output; those with a value name its file.
struct output_option {
    const char* name;
    output out;
    // True when the option is followed by a value. --profile has it too, though its value is a day
    // and not a file.
    bool file;
};

const output_option output_options[] = {
    {"--print", output::print, false}, {"--csv", output::csv, false}, {"--json", output::json, false},
    {"--ics", output::ics, false},     {"--pdf", output::pdf, true},  {"--png", output::png, true},
    {"--svg", output::svg, true},      {"--profile", output::profile, true},
};

// The pointer is into the static table and stays good for the whole run; null says that the name
// chooses no output.
const output_option* output_named(const std::string& name)
{
    for (const output_option& o : output_options)
        if (name == o.name)
            return &o;
    return nullptr;
}

std::string choose_output(options& opt, const output_option& o, const std::string& value)
{
    // output::screen stands for no output chosen yet. The same option twice is refused as well:
    // --csv --csv is told as "--csv and --csv".
    if (opt.out != output::screen)
        return opt.out_option + " and " + o.name + ": give one output at a time";
    opt.out = o.out;
    opt.out_option = o.name;
    // Comes before the test of `file`, which is true for --profile as well; its day would
    // otherwise be stored as the name of the output file.
    if (o.out == output::profile) {
        if (!iso_day(value))
            return refused("--profile", value, "give the day as YYYY-MM-DD, from 1950 to 2050");
        opt.profile = value;
    } else if (o.file) {
        if (value.empty())
            return std::string(o.name) + ": give the name of the file to write";
        // Catches -o given before the page option; the other order is caught in take_option.
        if (!opt.out_file.empty())
            return std::string(o.name) + " and -o: give the file once, as " + o.name + " FILE";
        opt.out_file = value;
    }
    return {};
}

// A refused year comes back as 0, which lies outside the range and is also how an options value
// says that no year was given.
int year_option(const std::string& value)
{
    const int yr = year_of(value.c_str());
    return whole_number(value) && yr >= first_yr && yr <= last_yr ? yr : 0;
}

// Called only with names that takes_value accepts. A name listed there without a branch here would
// be swallowed in silence, since the end of the chain reports no error.
std::string take_option(options& opt, const std::string& name, const std::string& value)
{
    for (const number_option& n : number_options) {
        if (name != n.name)
            continue;
        // The flag is set only after the value has been accepted, so a refused option does not
        // count as given.
        if (!number_within(value, n.lo, n.hi, opt.*n.var))
            return refused(name, value, n.accepted);
        if (n.flag)
            opt.*n.flag = true;
        return {};
    }
    if (const output_option* o = output_named(name))
        return choose_output(opt, *o, value);
    if (name == "--utc") {
        taken t = utc_of(value.c_str());
        if (!whole_number(value) || !t.ok)
            return refused("--utc", value, "give UTC minus local time in hours, from -12 to 12");
        opt.has_utc = true;
        opt.utc = t.v;
    } else if (name == "--year" || name == "--from" || name == "--to") {
        // One rule serves the three years. Whether --from comes after --to cannot be judged yet,
        // as either may be read first; parse_options compares them at the end.
        const int yr = year_option(value);
        if (yr == 0)
            return refused(name, value, "give a year from 1950 to 2050");
        (name == "--year" ? opt.year : name == "--from" ? opt.from : opt.to) = yr;
    } else if (name == "--season") {
        if (lower_equal(value, "spring") || lower_equal(value, "s"))
            opt.season = 'S';
        else if (lower_equal(value, "fall") || lower_equal(value, "f"))
            opt.season = 'F';
        else
            return refused("--season", value, "give spring or fall (or s or f)");
    } else if (name == "--model") {
        if (lower_equal(value, "classic"))
            opt.model = model_kind::classic;
        else if (lower_equal(value, "precise"))
            opt.model = model_kind::precise;
        else
            return refused("--model", value, "give classic or precise");
        opt.has_model = true;
    } else if (name == "--days") {
        double d = 0.0;
        // A value equal to its own floor is whole, so the cast below loses nothing: 7 passes, 7.5
        // is refused.
        if (!number_within(value, 1.0, 99.0, d) || d != std::floor(d))
            return refused("--days", value, "give a whole number of days, from 1 to 99");
        opt.days = static_cast<int>(d);
    } else if (name == "--alarm") {
        double a = 0.0;
        if (!number_within(value, 0.0, 1440.0, a) || a != std::floor(a))
            return refused("--alarm", value, "give whole minutes before the start, from 0 to 1440");
        opt.alarm = static_cast<int>(a);
    } else if (name == "--tz") {
        // This buffer hides the parameter `name` within the branch. It takes its size from the
        // zone field of state, and sizeof builds no state to find it. What is kept in opt.tz is
        // the name zone_of wrote, not the word as typed.
        char name[sizeof(state{}.zone)];
        std::string why;
        if (!zone_of(value.c_str(), name, &why))
            return "--tz: " + why;
        opt.tz = name;
    } else if (name == "--schedule" || name == "-o") {
        if (value.empty())
            return name + ": give the name of the file";
        // The file may have been set by a page option or by an earlier -o, and the message tells
        // which: after --pdf a.pdf it names --pdf and -o, after -o a it says that -o was given
        // twice.
        if (name == "-o" && !opt.out_file.empty()) {
            const output_option* page = output_named(opt.out_option);
            return page && page->file ? opt.out_option + " and -o: give the file once, as " + opt.out_option + " FILE"
                                      : std::string("-o: given twice; give the file once");
        }
        (name == "-o" ? opt.out_file : opt.schedule) = value;
    }
    return {};
}

// Tells parse_options whether to take the next word as a value. The answer has to be known before
// the value is looked at, so the names are gathered from both tables and the list below.
bool takes_value(const std::string& name)
{
    for (const number_option& n : number_options)
        if (name == n.name)
            return true;
    if (const output_option* o = output_named(name))
        return o->file;
    // These are the names that take_option handles one by one, and the list must be kept in step
    // with its branches.
    for (const char* n : {"--utc", "--year", "--season", "--model", "--days", "--from", "--to", "--alarm", "--tz",
                          "--schedule", "-o"})
        if (name == n)
            return true;
    return false;
}

} // namespace

parsed parse_options(int argc, const char* const* argv)
{
    parsed p;
    options& opt = p.opt;
    int i = 1;
    for (; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        // The word itself is skipped and everything after it is positional, even if it begins with
        // dashes.
        if (word == "--") {
            ++i;
            break;
        }
        // The first word that is no option ends them. A longitude such as -87 has a single dash
        // and so counts as a plain word; -o is the one short option.
        if (word.rfind("--", 0) != 0 && word != "-o")
            break;
        std::string name = word, value;
        bool inline_value = false;
        // Split at the first '=' only, so --pdf=a=b.pdf names the file a=b.pdf. --year= has an
        // empty value, which counts as given and is then refused.
        if (auto eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            inline_value = true;
        }
        if (takes_value(name)) {
            if (!inline_value) {
                if (i + 1 >= argc) {
                    p.error = name + ": a value is missing; see heliotab --help";
                    return p;
                }
                // The next word is taken whatever it looks like, so --utc -5 works, and so would a
                // file name that begins with a dash.
                value = argv[++i] ? argv[i] : "";
            }
            p.error = take_option(opt, name, value);
            if (!p.error.empty())
                return p;
            continue;
        }
        if (inline_value) {
            p.error = name + ": takes no value; see heliotab --help";
            return p;
        }
        // Only outputs without a value come this far, the others having been dealt with above;
        // hence the empty value.
        if (const output_option* o = output_named(name)) {
            p.error = choose_output(opt, *o, {});
            if (!p.error.empty())
                return p;
        } else if (name == "--help")
            opt.help = true;
        else if (name == "--version")
            opt.version = true;
        else {
            p.error = name + ": unknown option; see heliotab --help";
            return p;
        }
    }
    // After the first plain word nothing is read as an option: in "87 --print" the second word
    // becomes the satellite's name.
    for (; i < argc; ++i)
        opt.positional.push_back(argv[i] ? argv[i] : "");
    // Tested after the loop, so that the order of the two makes no difference.
    if (!opt.tz.empty() && opt.has_utc) {
        p.error = "--tz and --utc: give the zone or the hours, not both";
        return p;
    }
    // A schedule has rules of its own and returns here with or without an error, so the tests for
    // a single dish below do not apply to it. A year of 0 means it was not given.
    if (!opt.schedule.empty()) {
        if (opt.from == 0 || opt.to == 0)
            p.error = "--schedule: needs --from YEAR and --to YEAR";
        else if (opt.from > opt.to)
            p.error = "--from: the first year comes after the last (--to)";
        else if (opt.out != output::csv && opt.out != output::json && opt.out != output::ics)
            p.error = "--schedule: give --csv, --json or --ics";
        return p;
    }
    // One problem is told at a time, and --profile comes first: with a season but no year, the
    // later test would ask for a year that --profile does not allow.
    if (opt.out == output::profile && (opt.season != 0 || opt.year != 0))
        p.error = "--profile: the day sets the season; leave out --season and --year";
    else if (opt.out == output::ics)
        p.error = "--ics: writes a station's calendar; give --schedule FILE --from YEAR --to YEAR";
    else if (opt.season != 0 && opt.year == 0)
        p.error = "--season: needs --year YYYY as well";
    else if (opt.season == 0 && opt.year != 0)
        p.error = "--year: needs --season spring or --season fall as well";
    return p;
}

// Judges only the words that are there; a missing one is passed over and left to check_complete.
// Words 1 and 2 are the names of the satellite and the place, where any text will do, so they have
// no rule.
std::string check_positional(const std::vector<std::string>& words)
{
    // Each value by the rule of the dialog that edits it.
    static const struct {
        std::size_t index;
        const char* name;
        // The function that reads this value for the dialog; only its verdict is used here, and
        // the number is dropped.
        taken (*take)(const char*);
        const char* accepted;
    } rules[] = {
        {0, "satellite longitude (SAT_LNG)", sat_lng_of,
         "give decimal degrees from -180 to 180, positive west, not 0"},
        {3, "latitude (LAT)", ant_lat_of, "give degrees from -90 to 90, positive north, not 0"},
        {4, "longitude (LNG)", ant_lng_of, "give degrees from -180 to 180, positive west, not 0"},
        {5, "dish size (SIZE)", size_of, "give the diameter in metres, from 1 to 10"},
    };
    for (const auto& r : rules) {
        if (r.index >= words.size())
            continue;
        const std::string& w = words[r.index];
        // Both tests have to pass: the word must be one number to its end, and the value's own
        // rule must accept it.
        if (!whole_number(w) || !r.take(w.c_str()).ok)
            return refused(r.name, w, r.accepted);
    }
    return {};
}

// For a run that cannot ask for what is lacking. Words fill their places from the left, so
// comparing the count with an index is enough: with four words, indexes 0 and 3 are there and the
// longitude at 4 is the first reported.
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
    for (const auto& n : needed)
        if (opt.positional.size() <= n.index)
            return n.missing;
    // With --profile the day sets the season. The year needs no test of its own, because
    // parse_options lets a season through only together with a year.
    if (opt.season == 0 && opt.out != output::profile)
        return "season is not set; give --season spring|fall and --year YYYY";
    return {};
}
