/*
 * Turns a day's UTC instants into local dates, clock times and lengths, and writes such values as
 * text. local_of first reduces each instant to the precision its model shows, then adds the offset
 * and goes to whole seconds, so that the peak's date and clock time come from one rounded value.
 * Days are split off with floor, and the text functions build their digits with two.
 */
#include "outage/local.h"

#include "math/constants.h"

#include <cmath>

namespace {


// Keeps only the last two digits: 107 gives 07, which is why length_text writes minutes above 99
// itself.
std::string two(long v)
{
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// The whole local second of a shown instant.
double whole(double shown_local, model_kind m)
{
    return m == model_kind::classic ? std::floor(shown_local) : std::floor(shown_local + 0.5);
}

// The local date of a local instant, as a Julian Day Number.
std::int32_t jdn_of(double local)
{
    // Floor before the cast keeps instants before the epoch on their own day: -1 s gives day -1,
    // not 0.
    return static_cast<std::int32_t>(std::floor(local / day_s)) + unix_jdn;
}

} // namespace

offset_fn fixed_offset(double utc_hours)
{
    return [s = -utc_hours * 3600.0](utc_time) { return s; };
}

utc_time shown_instant(utc_time t, model_kind m)
{
    return m == model_kind::classic ? std::floor(t) : std::round(t * 10.0) / 10.0;
}

local_day local_of(const outage_day& d, model_kind m, const offset_fn& offset)
{
    local_day l;
    l.offset = offset(d.peak);
    l.peak_utc = l.start_utc = l.end_utc = shown_instant(d.peak, m);
    const double peak = whole(l.peak_utc + l.offset, m);
    l.peak_jdn = jdn_of(peak);
    // A dated day is counted from date_from, with the offset of that instant, then moved by
    // date_step days.
    l.jdn = d.dated ? jdn_of(whole(shown_instant(d.date_from, m) + offset(d.date_from), m)) + d.date_step
                    : l.peak_jdn;
    l.date = julian_to_date(l.jdn);
    l.window = d.window;
    l.peak = static_cast<long>(peak - std::floor(peak / day_s) * day_s);
    if (!d.window)
        return l;
    l.start_utc = shown_instant(d.start, m);
    l.end_utc = shown_instant(d.end, m);
    // Each end takes the offset of its own instant, so a clock change inside the window shows in
    // its times but not in the length.
    const double start = whole(l.start_utc + offset(d.start), m);
    const double end = whole(l.end_utc + offset(d.end), m);
    l.start = static_cast<long>(start - std::floor(start / day_s) * day_s);
    l.end = static_cast<long>(end - std::floor(end / day_s) * day_s);
    // The classic table's length is its window's, truncated, as that table
    // has always given it; the precise model's is that of the clock times
    // shown, from the instants its UTC columns hold.
    l.duration = m == model_kind::classic ? static_cast<long>(std::floor(d.end - d.start))
                                          : static_cast<long>(whole(l.end_utc, m) - whole(l.start_utc, m));
    return l;
}

std::string clock_text(long seconds)
{
    seconds %= day_whole_s;
    return two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string length_text(long seconds)
{
    const long minutes = seconds / 60;
    // 3725 s gives 62:05.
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
    // Rounding comes before the split so that a carry reaches the date: 86399.96 s becomes 864000
    // tenths, the next day at 00:00:00.0.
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
    // The sign is taken off before dividing: -19800 s gives -05:30.
    const long a = s < 0 ? -s : s;
    return std::string(s < 0 ? "-" : "+") + two(a / 3600) + ":" + two(a / 60 % 60);
}
