/*
 * Prepares a season for the text screen: it runs the prediction for the state, picks the days that
 * fit the table, and formats the heading, rows and top border. The heading and the rows each
 * choose between noise and declination by the same test for a peak_db that is not a number, so the
 * third column agrees with its title only while the days agree on that.
 */
#include "outage/screen_season.h"

#include "session/state.h"
#include "text/format.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/predict.h"
#include "outage/table.h"
#include "zone/zone.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const char classic_head[] = "|   DATE   | DAY |    DEC    | Start Time | Peak Time  | End Time   | Duration |";
const char precise_head[] = "|   DATE   | DAY |  PEAK dB  | Start Time | Peak Time  | End Time   | Duration |";

// "  HH:MM:SS   " of a time field, or its blanks.
std::string time_cell(bool shown, long seconds)
{
    return shown ? "  " + clock_text(seconds) + "   " : std::string(time_width, ' ');
}

} // namespace

season_result screen_season(const state& st)
{
    return predict_season(query_of(st));
}

// The zone is copied into the returned function, which can therefore outlive this call. A zone
// name that is not found falls through to the state's fixed offset.
offset_fn clock_of(const state& st)
{
    if (!st.given.dish.zone.empty()) {
        const outcome<zone> f = find_zone(st.given.dish.zone);
        if (f)
            return [z = *f](utc_time t) { return static_cast<double>(offset_at(z, t)); };
    }
    return fixed_offset(st.utc());
}

row_span screen_rows(const season_result& s)
{
    const int n = static_cast<int>(s.days.size());
    if (s.model == model_kind::classic || n <= table_rows)
        return {0, std::min(n, table_rows)};
    // Centres the rows on the central day, then slides them to stay within the list. Were
    // table_rows 11, 20 days with the central at 3 would start at 0 (not -2), and at 18 would
    // start at 9 (not 13). The clamp needs n above table_rows, which the return above ensures.
    const int first = std::clamp(s.central - table_rows / 2, 0, n - table_rows);
    return {first, table_rows};
}

const char* table_head(const season_result& s)
{
    const bool db = s.model == model_kind::precise && !s.days.empty() && !std::isnan(s.days[0].peak_db);
    return db ? precise_head : classic_head;
}

std::string format_day(const local_day& l, const outage_day& d, model_kind m)
{
    std::string row = l.date.s;
    row += ' ';
    // Both values take the same width of 11, so the time columns stay aligned whichever is
    // printed.
    if (m == model_kind::precise && !std::isnan(d.peak_db))
        row += fixed(d.peak_db, 11, 2);
    else
        row += fixed(d.sun_dec, 11, 6);
    row += "  ";
    row += time_cell(l.window, l.start);
    row += time_cell(true, l.peak);
    row += time_cell(l.window, l.end);
    row += "  " + length_text(l.duration);
    row.resize(row_width, ' ');
    return row;
}

done above_horizon(const season_result& s)
{
    // An incomplete season passes, since its elevation was not worked out; an elevation of exactly
    // 0 is refused.
    if (!s.complete || s.look.elevation > 0.0)
        return {};
    return refused("the satellite is below the horizon at this dish (elevation " + fixed(s.look.elevation, 0, 2) +
                   " degrees): it has no sun outages; check the satellite's and the antenna's longitudes and the "
                   "latitude");
}

namespace {

const char plain_border[] =
    "+------------------------------------------------------------------------------+";

} // namespace

std::string orbit_border(const state& st)
{
    if (!st.elements)
        return plain_border;
    const orbit_facts f = facts_of(*st.elements);
    const std::size_t sets = st.elements->history.size();
    // Of a history, the set nearest the chosen season's reference day (else
    // the newest).
    const season_query q = query_of(st);
    const bool season = q.year != 0 && (q.season != season_half::none);
    // With no season chosen the reference is the elements' own epoch, and the STALE mark below
    // cannot appear.
    const utc_time ref = season ? mean_day_of(q.year, q.season) : f.epoch;
    const orbit::satellite& set = orbit::set_nearest(*st.elements, ref);
    const utc_time at = orbit::epoch_of(set);
    std::string epoch = iso_utc(at);
    // Elements far from the chosen season's reference day: the border says
    // how far, in place of the epoch's time of day.
    if (season && std::fabs(ref - at) > elements_stale_days * day_s)
        epoch = epoch.substr(0, 10) + " STALE " + fixed(std::fabs(ref - at) / day_s, 0, 0) + " d";
    else if (sets > 0)
        epoch = epoch.substr(0, 10);
    std::string b = "+-- catalogue " + std::to_string(f.catalogue) +
                    (sets > 0 ? "  incl. " + fixed(orbit::inclination_deg(set), 0, 2) +
                                    "\xF8  history of " + std::to_string(sets) + ", epoch "
                              : "  inclination " + fixed(f.inclination, 0, 4) + "\xF8  epoch ") +
                    epoch + " ";
    // Pads with dashes, or cuts a longer text, to 79 characters, so that the closing corner is
    // always the 80th.
    b.resize(79, '-');
    b += '+';
    return b;
}
