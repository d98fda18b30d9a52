// The database is read through Howard Hinnant's date library, built to use

// the system's compiled tzdata (USE_OS_TZDB). That library reads only the
// listed changes of a zone's file and keeps the last one's offset for ever
// after; the files list changes up to 2037 at most and leave the years
// after to the POSIX TZ string at the file's end. This unit reads that
// string itself and applies it past the last listed change.
#include "zone/zone.h"

#include "math/constants.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace {

using std::int64_t;

// The day of a yearly change in a POSIX TZ rule.
struct rule_day {
    char kind = 'M';  // 'J': day n of 1 to 365, 29 February never counted;
                      // 'N': day n of 0 to 365, counting it; 'M': month n
    int n = 0;
    int week = 1;     // 'M': 1 to 4, or 5 for the last
    int wday = 0;     // 'M': 0 Sunday to 6 Saturday
    int time = 7200;  // local time of day of the change, seconds (may be
                      // below 0 or past 24 h)
};

// A POSIX TZ string: "EST5EDT,M3.2.0,M11.1.0". Offsets here are local
// minus UTC, the opposite of the string's own sign.
struct tz_rule {
    std::string std_abbr, dst_abbr;
    int std_off = 0;
    int dst_off = 0;
    bool yearly = false;  // summer time from `start` (given in standard
    rule_day start, end;  // time) to `end` (given in summer time)
};

bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a TZ string as RFC 8536 extends POSIX: quoted abbreviations, and
// times of change from -167 to 167 hours.
class tz_reader {
public:
    explicit tz_reader(std::string_view s) : s_(s) {}

    bool read(tz_rule& r)
    {
        if (!abbr(r.std_abbr) || !hms(24, r.std_off))
            return false;
        r.std_off = -r.std_off;
        if (done())
            return true;
        if (!abbr(r.dst_abbr))
            return false;
        r.dst_off = r.std_off + 3600;
        if (!done() && peek() != ',') {
            if (!hms(24, r.dst_off))
                return false;
            r.dst_off = -r.dst_off;
        }
        if (done())   // summer time named without its rule: never in force
            return true;
        if (!eat(',') || !day(r.start) || !eat(',') || !day(r.end) || !done())
            return false;
        r.yearly = true;
        return true;
    }

private:
    bool done() const { return i_ == s_.size(); }
    char peek() const { return done() ? '\0' : s_[i_]; }
    bool eat(char c)
    {
        if (peek() != c)
            return false;
        ++i_;
        return true;
    }

    bool abbr(std::string& out)
    {
        const std::size_t from = i_;
        if (eat('<')) {
            const std::size_t close = s_.find('>', i_);
            if (close == std::string_view::npos || close == i_)
                return false;
            out = std::string(s_.substr(i_, close - i_));
            i_ = close + 1;
            return true;
        }
        while (is_alpha(peek()))
            ++i_;
        out = std::string(s_.substr(from, i_ - from));
        return out.size() >= 3;
    }

    bool number(int max, int& v)
    {
        if (!is_digit(peek()))
            return false;
        v = 0;
        while (is_digit(peek())) {
            v = v * 10 + (s_[i_++] - '0');
            if (v > max)
                return false;
        }
        return true;
    }

    // [+-]h[:mm[:ss]] in seconds, the hours at most max_h.
    bool hms(int max_h, int& secs)
    {
        const bool neg = eat('-');
        if (!neg)
            eat('+');
        int h = 0, m = 0, sec = 0;
        if (!number(max_h, h))
            return false;
        if (eat(':') && (!number(59, m) || (eat(':') && !number(59, sec))))
            return false;
        secs = h * 3600 + m * 60 + sec;
        if (neg)
            secs = -secs;
        return true;
    }

    bool day(rule_day& d)
    {
        if (eat('J')) {
            d.kind = 'J';
            if (!number(365, d.n) || d.n < 1)
                return false;
        } else if (eat('M')) {
            d.kind = 'M';
            if (!number(12, d.n) || d.n < 1 || !eat('.') || !number(5, d.week) || d.week < 1 ||
                !eat('.') || !number(6, d.wday))
                return false;
        } else {
            d.kind = 'N';
            if (!number(365, d.n))
                return false;
        }
        if (eat('/'))
            return hms(167, d.time);
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

int64_t days_of(const date::year_month_day& ymd)
{
    return date::sys_days{ymd}.time_since_epoch().count();
}

// The local instant of the change of `d` in year y, seconds since 1970 on
// the local clock.
int64_t change_local(const rule_day& d, int y)
{
    using namespace date;
    const year yr{y};
    int64_t day = 0;
    switch (d.kind) {
    case 'J':
        day = days_of(yr / January / 1) + d.n - 1 + (yr.is_leap() && d.n >= 60 ? 1 : 0);
        break;
    case 'N':
        day = days_of(yr / January / 1) + d.n;
        break;
    default: {
        const month mo{static_cast<unsigned>(d.n)};
        const weekday wd{static_cast<unsigned>(d.wday)};
        if (d.week == 5)
            day = sys_days{yr / mo / wd[last]}.time_since_epoch().count();
        else
            day = sys_days{yr / mo / wd[static_cast<unsigned>(d.week)]}.time_since_epoch().count();
        break;
    }
    }
    return day * day_whole_s + d.time;
}

struct zone_info {
    int offset;
    std::string abbrev;
};

zone_info rule_info(const tz_rule& r, int64_t t)
{
    if (!r.yearly)
        return {r.std_off, r.std_abbr};
    const int64_t day = t >= 0 ? t / day_whole_s : (t - (day_whole_s - 1)) / day_whole_s;   // rounded down
    const int y = static_cast<int>(
        date::year_month_day{date::sys_days{date::days{static_cast<int>(day)}}}.year());
    // The latest change at or before t among those of the years around it;
    // of two at the same instant, the one into summer time (a rule of
    // summer time all year ends one year where it starts the next).
    int64_t latest = INT64_MIN;
    bool summer = false;
    for (int yy = y - 1; yy <= y + 1; ++yy) {
        const int64_t into = change_local(r.start, yy) - r.std_off;
        const int64_t out = change_local(r.end, yy) - r.dst_off;
        if (out <= t && out > latest) {
            latest = out;
            summer = false;
        }
        if (into <= t && into >= latest) {
            latest = into;
            summer = true;
        }
    }
    return summer ? zone_info{r.dst_off, r.dst_abbr} : zone_info{r.std_off, r.std_abbr};
}

// The closing TZ string of a zone file (TZif version 2 or later): the line
// between the file's last two newlines. Empty when there is none.
std::string closing_rule(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string data;
    constexpr std::size_t most = 1 << 20;   // zone files are a few kB
    data.resize(most);
    file.read(data.data(), static_cast<std::streamsize>(most));
    data.resize(static_cast<std::size_t>(file.gcount()));
    if (data.size() < 6 || data.compare(0, 4, "TZif") != 0 || data[4] < '2' || data.back() != '\n')
        return {};
    const std::size_t before = data.rfind('\n', data.size() - 2);
    if (before == std::string::npos)
        return {};
    return data.substr(before + 1, data.size() - before - 2);
}

// What find_zone keeps of a zone: the library's zone, and the closing rule
// with the instant from which it governs.
struct zone_rec {
    const date::time_zone* tz = nullptr;
    int64_t rule_from = INT64_MAX;
    tz_rule rule;
};

struct loaded_zones {
    std::mutex m;
    std::map<std::string, std::unique_ptr<const zone_rec>, std::less<>> by_name;
};

loaded_zones& loaded()
{
    static loaded_zones z;
    return z;
}

// The name as it may be quoted in a message: printable ASCII only.
std::string printable_name(std::string_view name)
{
    std::string q = "'";
    for (char c : name)
        q += (c >= 32 && c < 127) ? c : '?';
    return q + "'";
}

std::string no_database()
{
    return "no time zone database on this machine, or one that holds no zones (install the tzdata package)";
}

zone_info info_at(const zone& z, double utc_s)
{
    if (!z)
        return {0, {}};
    const zone_rec& r = *static_cast<const zone_rec*>(z.tz);
    // Years 1 to 9999.
    constexpr double lo = -62135596800.0, hi = 253402300799.0;
    const double c = std::isnan(utc_s) ? 0.0 : std::clamp(utc_s, lo, hi);
    const int64_t t = static_cast<int64_t>(std::floor(c));
    if (t >= r.rule_from)
        return rule_info(r.rule, t);
    const date::sys_info i = r.tz->get_info(date::sys_seconds{std::chrono::seconds{t}});
    return {static_cast<int>(i.offset.count()), i.abbrev};
}

} // namespace

outcome<zone> find_zone(std::string_view name)
{
    loaded_zones& lz = loaded();
    std::lock_guard<std::mutex> lock(lz.m);
    if (auto it = lz.by_name.find(name); it != lz.by_name.end())
        return zone{it->second.get(), it->first};

    const date::tzdb* db = nullptr;
    try {
        db = &date::get_tzdb();
    } catch (...) {
        return refused(no_database());
    }
    if (db->zones.empty())
        return refused(no_database());

    auto rec = std::make_unique<zone_rec>();
    try {
        rec->tz = date::locate_zone(name);
    } catch (...) {
        return refused("unknown time zone " + printable_name(name) +
                       ": not a time zone this machine knows; give an IANA name "
                       "such as America/New_York (timedatectl list-timezones lists them)");
    }
    try {
        // The library reads a zone's file on its first use: do it here, once.
        const date::sys_info last =
            rec->tz->get_info(date::sys_days{date::year{9999} / date::January / 1});
        const std::string tz = closing_rule(std::string(zone_dir) + "/" + rec->tz->name());
        if (!tz.empty() && tz_reader(tz).read(rec->rule))
            rec->rule_from = last.begin.time_since_epoch().count();
    } catch (...) {
        // The library's reason may name the database's folder: a message
        // names none.
        return refused("time zone " + printable_name(name) + " could not be read from this machine's time zone database");
    }
    const zone_rec* p = rec.get();
    auto it = lz.by_name.emplace(std::string(name), std::move(rec)).first;
    return zone{p, it->first};
}

zone zone_or_none(std::string_view name)
{
    outcome<zone> z = find_zone(name);
    return z ? *z : zone{};
}

int offset_at(const zone& z, double utc_s)
{
    return info_at(z, utc_s).offset;
}

std::string abbrev_at(const zone& z, double utc_s)
{
    return info_at(z, utc_s).abbrev;
}

std::string offset_text(int seconds)
{
    const char sign = seconds < 0 ? '-' : '+';
    const long a = std::labs(static_cast<long>(seconds));
    auto two = [](long v) {
        return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    };
    std::string s = sign + two(a / 3600) + ":" + two(a / 60 % 60);
    if (a % 60 != 0)
        s += ":" + two(a % 60);
    return s;
}
