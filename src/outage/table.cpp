#include "outage/table.h"

#include "math/constants.h"
#include "astro/pointing.h"
#include "astro/sun.h"

#include <cmath>

namespace {

// Days searched for the crossing: forward from the start date (the start
// date itself included, though it never qualifies), then backward.
constexpr int search_days = 60;
// Without a crossing either way the table starts this many days after the
// start date.
constexpr int no_crossing = 34;
// The crossing day is the seventh row: six days before it, four after.
constexpr int rows_before = 6;

// The sun on the days around the start date, each day computed once: the
// crossing search and the table rows ask for many of the same days.
class sun_days {
public:
    explicit sun_days(std::int32_t start) : base_(start - search_days) {}

    const sun_pos& at(std::int32_t day)
    {
        const std::int32_t k = day - base_;
        if (k < 0 || k >= span) {
            other_ = sun_position(day);
            return other_;
        }
        if (!known_[k]) {
            pos_[k] = sun_position(day);
            known_[k] = true;
        }
        return pos_[k];
    }
    double dec(std::int32_t day) { return at(day).dec; }

private:
    static constexpr int span = 2 * search_days + table_rows;
    std::int32_t base_;
    sun_pos pos_[span] = {};
    bool known_[span] = {};
    sun_pos other_{};
};

// Solar day of the table's first row for a season starting on day number
// start. The seventh row is the first day on which the sun's declination
// lies on the other side of ant_dec from where it lay on the start date
// (with no difference on the start date no day does): found forward from
// the start date, or else backward from it, where the seventh row is the
// day after the crossing (an antenna south of the equator sees its fall
// outages before 20 September).
std::int32_t first_day(std::int32_t start, double ant_dec, sun_days& sun)
{
    const double diff = sun.dec(start) - ant_dec;
    auto crossed = [&](std::int32_t day) {
        const double d = sun.dec(day) - ant_dec;
        return (diff < 0.0 && d > 0.0) || (diff > 0.0 && d < 0.0);
    };
    for (int i = 1; i < search_days; ++i)
        if (crossed(start + i))
            return start + i - rows_before;
    for (int i = 1; i < search_days; ++i)
        if (crossed(start - i))
            return start - i + 1 - rows_before;
    return start + no_crossing;
}

// Half the chord that the sun's path at declination dec cuts through the
// window of radius hpbw around ant_dec, degrees; 0 when the path misses it.
double half_chord(double dec, double ant_dec, double hpbw)
{
    const double height = dec == ant_dec ? hpbw : hpbw - std::fabs(dec - ant_dec);
    if (!(height > 0.0))
        return 0.0;
    return std::sqrt(4.0 * (2.0 * std::fabs(height) * hpbw - height * height)) / 2.0;
}

table_row make_row(std::int32_t day, double ant_lat, double ant_lng, double sat_lng,
                   double utc, double hpbw, double ant_dec, double peak_lha, sun_days& sun)
{
    table_row r{};
    r.solar_day = day;
    const sun_pos& pos = sun.at(day);
    r.dec = pos.dec;
    r.eqt = pos.eqt;
    r.date = julian_to_date(day - 1);
    r.peak_lha = peak_lha;
    r.peak_lmt = clock_time(peak_lha, ant_lng, r.eqt, utc);

    const double delta = half_chord(r.dec, ant_dec, hpbw);
    r.window = delta != 0.0;
    if (!r.window)
        return r;
    r.strt_lha = sat_stats(ant_lat, ant_lng, sat_lng - delta, 5);
    r.strt_lmt = clock_time(r.strt_lha, ant_lng, r.eqt, utc);
    r.end_lha = sat_stats(ant_lat, ant_lng, sat_lng + delta, 5);
    r.end_lmt = clock_time(r.end_lha, ant_lng, r.eqt, utc);
    // A window across local midnight ends earlier on the clock than it
    // starts: its length is then end + 24 h - start.
    r.dur_lmt = r.end_lmt - r.strt_lmt;
    if (r.dur_lmt < 0.0)
        r.dur_lmt += 24.0;
    return r;
}

} // namespace

outage_table calc_table(double sat_lng, double ant_lat, double ant_lng, double utc,
                        double hpbw, std::int32_t start_day)
{
    outage_table t{};
    t.complete = hpbw != 0.0;
    if (!t.complete)
        return t;

    const sat_look look = sat_pointing(classic_sphere, ant_lat, ant_lng, 0.0, sat_lng);
    t.ant_az = look.azimuth;
    t.ant_elev = look.elev;
    t.slant_r = look.slant_r;
    t.ant_dec = look.dec;

    t.start_day = start_day;
    if (t.start_day == 0)
        return t;
    t.has_table = true;

    sun_days sun(t.start_day);
    const std::int32_t first = first_day(t.start_day, t.ant_dec, sun);
    const double peak_lha = look.lha;
    for (int i = 0; i < table_rows; ++i)
        t.rows[i] = make_row(first + i, ant_lat, ant_lng, sat_lng, utc, hpbw, t.ant_dec, peak_lha, sun);
    return t;
}

table_row calc_row(std::int32_t day, double sat_lng, double ant_lat, double ant_lng, double utc, double hpbw)
{
    const sat_look look = sat_pointing(classic_sphere, ant_lat, ant_lng, 0.0, sat_lng);
    sun_days sun(day);
    return make_row(day, ant_lat, ant_lng, sat_lng, utc, hpbw, look.dec, look.lha, sun);
}

double clock_time(double lha, double ant_lng, double eqt, double utc)
{
    const double rd = deg_per_rad;
    double lmt = (lha / rd + ant_lng / rd) / (15.0 / rd) + 12.0 - eqt / rd - utc;

    // Into (0, 24], a day at a time. Times from real hour angles are within
    // two days of it; anything further out is first brought near by fmod,
    // so that the loops always end.
    constexpr double far = 240.0;
    if (std::fabs(lmt) > far)
        lmt = std::fmod(lmt, 24.0);
    while (lmt < 24.0)
        lmt += 24.0;
    while (lmt > 24.0)
        lmt -= 24.0;
    return lmt;
}
