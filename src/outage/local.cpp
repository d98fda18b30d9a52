#include "outage/local.h"

#include "math/constants.h"

#include <cmath>

namespace {


std::string two(long v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Seconds of a local instant, whole, by the model's rule.
double whole(double s, model_kind m)
{
    return m == model_kind::classic ? std::floor(s) : std::round(s);
}

} // namespace

offset_fn fixed_offset(double utc_hours)
{
    return [s = -utc_hours * 3600.0](utc_time) { return s; };
}

local_day local_of(const outage_day& d, model_kind m, const offset_fn& offset)
{
    local_day l;
    l.offset = offset(d.peak);
    const double peak = whole(d.peak + l.offset, m);
    const double midnight = std::floor(peak / day_s) * day_s;
    l.jdn = static_cast<std::int32_t>(midnight / day_s) + unix_jdn;
    l.date = julian_to_date(l.jdn);
    l.window = d.window;
    l.peak = static_cast<long>(peak - midnight);
    if (!d.window)
        return l;
    const double start = whole(d.start + offset(d.start), m);
    const double end = whole(d.end + offset(d.end), m);
    l.start = static_cast<long>(start - std::floor(start / day_s) * day_s);
    l.end = static_cast<long>(end - std::floor(end / day_s) * day_s);
    l.duration = m == model_kind::classic ? static_cast<long>(std::floor(d.end - d.start))
                                          : static_cast<long>(std::round(d.end) - std::round(d.start));
    return l;
}

std::string clock_text(long seconds)
{
    seconds %= 86400;
    return two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string length_text(long seconds)
{
    const long minutes = seconds / 60;
    return (minutes > 99 ? std::to_string(minutes) : two(minutes)) + ":" + two(seconds % 60);
}

std::string iso_date(std::int32_t jdn)
{
    const civil_date c = julian_to_civil(jdn);
    return two(static_cast<long>(c.year / 100)) + two(static_cast<long>(c.year % 100)) + "-" +
           two(static_cast<long>(c.month)) + "-" + two(static_cast<long>(c.day));
}

std::string iso_utc(utc_time t)
{
    const double tenths = std::round(t * 10.0);
    const double secs = std::floor(tenths / 10.0);
    const double days = std::floor(secs / day_s);
    const long sod = static_cast<long>(secs - days * day_s);
    const long tenth = static_cast<long>(tenths - secs * 10.0);
    return iso_date(static_cast<std::int32_t>(days) + unix_jdn) + "T" + clock_text(sod) + "." +
           static_cast<char>('0' + tenth) + "Z";
}

std::string iso_local(utc_time t, double offset)
{
    const double secs = std::round(t + offset);
    const double days = std::floor(secs / day_s);
    return iso_date(static_cast<std::int32_t>(days) + unix_jdn) + "T" +
           clock_text(static_cast<long>(secs - days * day_s)) + offset_text(offset);
}

std::string offset_text(double seconds)
{
    const long s = std::lround(seconds);
    const long a = s < 0 ? -s : s;
    return std::string(s < 0 ? "-" : "+") + two(a / 3600) + ":" + two(a / 60 % 60);
}
