#include "outage/classic.h"

#include "math/constants.h"
#include "outage/precise.h"

#include <algorithm>
#include <cmath>

namespace {


// Hours into [0, 24).
double wrap_day(double h) { return h - 24.0 * std::floor(h / 24.0); }
// The whole days, in hours, that bring an hour difference into [-12, 12).
double whole_days(double dh) { return -24.0 * std::floor((dh + 12.0) / 24.0); }

// The sun's hour angle turns 15 degrees an hour on the model's clock.
constexpr double lha_per_s = 15.0 / 3600.0;

// The part of a window, as hour angles [from, to] of the sun (degrees, the
// peak's within a turn of 0), in which the sun of declination dec stands
// above the horizon at latitude lat: hour angles within h0 of a meridian
// transit, cos h0 = -tan(lat) tan(dec). The piece nearest `at`; false when
// the sun stays below throughout.
bool sun_up_part(double lat, double dec, double at, double& from, double& to)
{
    const double c = -std::tan(lat * rad_per_deg) * std::tan(dec * rad_per_deg);
    if (c <= -1.0)
        return true;   // the midnight sun
    if (c >= 1.0)
        return false;  // the polar night
    const double h0 = std::acos(c) * deg_per_rad;
    bool found = false;
    double best_from = 0.0, best_to = 0.0, best_gap = 0.0;
    for (int k = -1; k <= 1; ++k) {
        const double lo = std::max(from, 360.0 * k - h0), hi = std::min(to, 360.0 * k + h0);
        if (lo > hi)
            continue;
        const double gap = at < lo ? lo - at : at > hi ? at - hi : 0.0;
        if (!found || gap < best_gap) {
            found = true;
            best_from = lo;
            best_to = hi;
            best_gap = gap;
        }
    }
    from = best_from;
    to = best_to;
    return found;
}

} // namespace

double classic_hpbw(double size_m, double freq_ghz)
{
    if (size_m == 0.0 || !(freq_ghz > 0.0))
        return 0.0;
    const double at_4ghz = 5.25 / size_m;
    return freq_ghz == 4.0 ? at_4ghz : at_4ghz * 4.0 / freq_ghz;
}

outage_table classic_table(const season_query& q)
{
    if (!q.located)
        return outage_table{};
    const std::int32_t start = q.year != 0 && (q.season != season_half::none)
                                   ? civil_to_julian(q.year, q.season == season_half::spring ? 2 : 9, 20)
                                   : 0;
    return calc_table(q.sat_lng, q.ant_lat, q.ant_lng, q.utc, classic_hpbw(q.size, q.freq), start);
}

season_result classic_season(const season_query& q, const outage_table& t)
{
    season_result r;
    r.model = model_kind::classic;
    r.complete = t.complete;
    r.look = {t.ant_az, t.ant_elev, t.slant_r, t.ant_dec};
    r.hpbw = classic_hpbw(q.size, q.freq);
    r.has_table = t.has_table;
    if (!t.has_table)
        return r;
    r.days.reserve(table_rows);
    int central = 0;
    for (int i = 1; i < table_rows; ++i)
        if (std::fabs(t.rows[i].dec - t.ant_dec) < std::fabs(t.rows[central].dec - t.ant_dec))
            central = i;
    // A row's sun is the sun at 0h UTC of its solar day, and its clock
    // times are times of day only: each peak is placed within half a day
    // of that midnight, its start before it and its end after it, each
    // within a day. Rows whose peak falls in the UTC morning are so on the
    // solar day's own date, those of the UTC evening on the day before.
    for (int i = 0; i < table_rows; ++i) {
        const table_row& row = t.rows[i];
        const double midnight = static_cast<double>(row.solar_day - unix_jdn) * day_s;
        const double peak_hour = row.peak_lmt + q.utc;
        const double peak = midnight + (peak_hour + whole_days(peak_hour)) * 3600.0;
        auto before = [&](double lmt) { return peak - wrap_day(row.peak_lmt - lmt) * 3600.0; };
        auto after = [&](double lmt) { return peak + wrap_day(lmt - row.peak_lmt) * 3600.0; };
        outage_day d;
        d.peak = peak;
        d.window = row.window;
        d.start = d.end = d.peak;
        if (row.window) {
            d.start = before(row.strt_lmt);
            d.end = after(row.end_lmt);
        }
        d.least_sep = std::fabs(row.dec - t.ant_dec);
        d.sun_dec = row.dec;
        d.alpha = r.hpbw;
        // The noise of the sun's mean disc in the classic beam.
        d.peak_db = sun_noise{q.noise, q.freq, r.hpbw, classic_sun_radius}.db(d.least_sep);
        d.track.t0 = d.peak;
        d.track.y = row.dec - t.ant_dec;
        const double chord = std::sqrt(std::fmax(0.0, r.hpbw * r.hpbw - d.track.y * d.track.y));
        const bool timed = row.window && d.end > d.peak && d.peak > d.start;
        d.track.x_rate = timed ? chord / (d.end - d.peak) : 360.0 / day_s;
        d.track.x_rate_before = timed ? chord / (d.peak - d.start) : 360.0 / day_s;
        // The earth hides a sun below the horizon: the window is the part
        // of it with the sun above, its peak within it (the track stays
        // that of the whole pass).
        if (row.window) {
            double from = row.peak_lha - (d.peak - d.start) * lha_per_s;
            double to = row.peak_lha + (d.end - d.peak) * lha_per_s;
            if (sun_up_part(q.ant_lat, row.dec, row.peak_lha, from, to)) {
                const utc_time start = d.peak + (from - row.peak_lha) / lha_per_s;
                const utc_time end = d.peak + (to - row.peak_lha) / lha_per_s;
                d.start = std::max(d.start, start);
                d.end = std::min(d.end, end);
                d.peak = std::clamp(d.peak, d.start, d.end);
            } else {
                d.window = false;
                d.start = d.end = d.peak;
                d.peak_db = 0.0;
            }
        }
        r.days.push_back(d);
    }
    r.central = central;
    date_days(r);
    return r;
}

sky_offset classic_offset(const pass_track& p, utc_time t)
{
    const double dt = t - p.t0;
    return {dt * (dt < 0.0 ? p.x_rate_before : p.x_rate), p.y};
}
