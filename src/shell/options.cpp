#include "shell/options.h"

#include "entry/ant_data.h"
#include "entry/outage_data.h"
#include "entry/sat_data.h"
#include "base/number.h"

#include <cctype>
#include <cstring>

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
    "  --help               this text\n"
    "  --version            the program's name and version\n"
    "  --                   the end of the options\n"
    "\n"
    "Keys at the main prompt: S satellite, A antenna, O outage season, I help,\n"
    "V version, Q (or Enter, Esc) quit.\n"
    "\n"
    "Example:\n"
    "  heliotab --utc 5 --season spring --year 1992 --print \\\n"
    "      87 \"SAT 87W\" \"Wilkes-Barre\" 41.07 76.2858 3\n";

namespace {

// The word is one number and nothing else (blanks may follow).
bool whole_number(const std::string& word)
{
    const char* end = nullptr;
    str_to_num(word.c_str(), &end);
    if (end == word.c_str())
        return false;
    while (*end == ' ')
        ++end;
    return *end == '\0';
}

std::string refused(const std::string& what, const std::string& value, const char* accepted)
{
    return what + ": '" + value + "' is refused; " + accepted;
}

bool lower_equal(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

std::string take_option(options& opt, const std::string& name, const std::string& value)
{
    if (name == "--utc") {
        taken t = utc_of(value.c_str());
        if (!whole_number(value) || !t.ok)
            return refused("--utc", value, "give UTC minus local time in hours, from -12 to 12");
        opt.has_utc = true;
        opt.utc = t.v;
    } else if (name == "--year") {
        int yr = year_of(value.c_str());
        if (!whole_number(value) || yr < first_yr || yr > last_yr)
            return refused("--year", value, "give a year from 1950 to 2050");
        opt.year = yr;
    } else if (name == "--season") {
        if (lower_equal(value, "spring") || lower_equal(value, "s"))
            opt.season = 'S';
        else if (lower_equal(value, "fall") || lower_equal(value, "f"))
            opt.season = 'F';
        else
            return refused("--season", value, "give spring or fall (or s or f)");
    }
    return {};
}

bool takes_value(const std::string& name)
{
    return name == "--utc" || name == "--year" || name == "--season";
}

} // namespace

parsed parse_options(int argc, const char* const* argv)
{
    parsed p;
    options& opt = p.opt;
    int i = 1;
    for (; i < argc; ++i) {
        std::string word = argv[i] ? argv[i] : "";
        if (word == "--") {
            ++i;
            break;
        }
        if (word.rfind("--", 0) != 0)
            break;
        std::string name = word, value;
        bool inline_value = false;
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
        if (name == "--print")
            opt.out = output::print;
        else if (name == "--csv")
            opt.out = output::csv;
        else if (name == "--json")
            opt.out = output::json;
        else if (name == "--help")
            opt.help = true;
        else if (name == "--version")
            opt.version = true;
        else {
            p.error = name + ": unknown option; see heliotab --help";
            return p;
        }
    }
    for (; i < argc; ++i)
        opt.positional.push_back(argv[i] ? argv[i] : "");
    if (opt.season != 0 && opt.year == 0)
        p.error = "--season: needs --year YYYY as well";
    else if (opt.season == 0 && opt.year != 0)
        p.error = "--year: needs --season spring or --season fall as well";
    return p;
}

std::string check_positional(const std::vector<std::string>& words)
{
    // Each value by the rule of the dialog that edits it.
    static const struct {
        std::size_t index;
        const char* name;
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
        if (!whole_number(w) || !r.take(w.c_str()).ok)
            return refused(r.name, w, r.accepted);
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
    for (const auto& n : needed)
        if (opt.positional.size() <= n.index)
            return n.missing;
    if (opt.season == 0)
        return "season is not set; give --season spring|fall and --year YYYY";
    return {};
}
