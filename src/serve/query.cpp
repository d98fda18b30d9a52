#include "serve/query.h"

#include <algorithm>

const std::vector<query_field> season_fields = {
    {"sat_lng", nullptr, 0, "Satellite longitude", "decimal degrees, -180 to 180, positive west"},
    {"sat_name", nullptr, 1, "Satellite name", "34 characters shown"},
    {"location", nullptr, 2, "Antenna location", "30 characters shown"},
    {"lat", nullptr, 3, "Latitude", "positive north: 41.07, 4104.2 or 410412"},
    {"lng", nullptr, 4, "Longitude", "positive west, written like the latitude"},
    {"size", nullptr, 5, "Dish size", "diameter in metres, 1 to 10"},
    {"season", "--season", -1, "Season", "spring or fall"},
    {"year", "--year", -1, "Year", "1950 to 2050"},
    {"model", "--model", -1, "Model", "classic or precise"},
    {"utc", "--utc", -1, "UTC minus local", "hours, -12 to 12 (5 for US Eastern)"},
    {"tz", "--tz", -1, "Time zone", "IANA name, e.g. America/New_York (instead of UTC minus local)"},
    {"freq", "--freq", -1, "Frequency", "GHz, 1 to 60 (4)"},
    {"beam_k", "--beam-k", -1, "Beam factor k", "50 to 80 (70)"},
    {"height", "--height", -1, "Height", "metres above the WGS84 ellipsoid, -500 to 9000 (0)"},
    {"days", "--days", -1, "Days", "precise model: the N days around the least separation"},
    {"tsys", "--tsys", -1, "T sys", "K, 20 to 2000 (130)"},
    {"feed_loss", "--feed-loss", -1, "Feed loss", "dB, 0 to 3 (0)"},
    {"threshold", "--threshold", -1, "Threshold", "dB, 0.1 to 30 (none: the disc touches the beam)"},
    {"sun_temp", "--sun-temp", -1, "Sun temperature", "K, 1000 to 10000000 (the quiet sun)"},
};

namespace {

const query_field* field_named(const std::string& name)
{
    for (const query_field& f : season_fields)
        if (name == f.name)
            return &f;
    return nullptr;
}

bool has_control(const std::string& v)
{
    return std::any_of(v.begin(), v.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

} // namespace

std::string param(const query_params& params, const std::string& name)
{
    for (const auto& [k, v] : params)
        if (k == name)
            return v;
    return {};
}

query_words season_words(const query_params& params, const std::vector<std::string>& extra)
{
    query_words q;
    std::vector<std::string> seen;
    std::string positional[6];
    bool given[6] = {};
    for (const auto& [name, value] : params) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            q.error = name + ": given twice; give it once";
            return q;
        }
        seen.push_back(name);
        if (value.size() > max_value_bytes) {
            q.error = name + ": the value is too long; give at most " + std::to_string(max_value_bytes) + " bytes";
            return q;
        }
        if (has_control(value)) {
            q.error = name + ": holds a control character; give plain text";
            return q;
        }
        if (std::find(extra.begin(), extra.end(), name) != extra.end())
            continue;
        const query_field* f = field_named(name);
        if (f == nullptr) {
            q.error = name.size() <= 40 ? "'" + name + "': unknown parameter; see the form at /"
                                        : std::string("an unknown parameter; see the form at /");
            return q;
        }
        // An empty field of the form is a value not given.
        if (value.empty())
            continue;
        if (f->position >= 0) {
            positional[f->position] = value;
            given[f->position] = true;
        } else {
            q.words.push_back(f->option);
            q.words.push_back(value);
        }
    }
    int last = -1;
    for (int i = 0; i < 6; ++i)
        if (given[i])
            last = i;
    q.words.push_back("--");
    for (int i = 0; i <= last; ++i) {
        const bool name = i == 1 || i == 2;
        if (!given[i] && !name)
            break;
        q.words.push_back(positional[i]);
    }
    return q;
}

std::string query_string(const query_params& params)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& [k, v] : params) {
        if (!out.empty())
            out += '&';
        out += k;
        out += '=';
        for (unsigned char c : v) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '.' || c == '_' || c == '~') {
                out.push_back(static_cast<char>(c));
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    return out;
}
