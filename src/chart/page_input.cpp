/*
 * Turns the program's state into what the page prints: inputs, season, satellite elements, and
 * table rows as UTF-8 text with their date labels. The inputs, elements and heading are filled in
 * first; a season that is incomplete or has no table ends the work there, leaving rows, labels and
 * degradation empty. elements_text later words the elements as one line.
 */
#include "chart/page_input.h"

#include "session/state.h"
#include "text/cp437.h"
#include "text/format.h"
#include "math/constants.h"
#include "outage/local.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/predict.h"
#include "outage/profile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Where a table row carries the mark of a clock change: the screen's
// column 78 of a row drawn from column 3.
constexpr std::size_t change_at = 75;

} // namespace

page_input page_input_of(const state& st, const std::string& satellite_name, const std::string& location)
{
    page_input in;
    in.satellite = satellite_name;
    in.location = location;
    in.model = st.model();
    in.sat_lng = st.sat_lng();
    in.ant_lat = st.ant_lat();
    in.ant_lng = st.ant_lng();
    in.utc = st.utc();
    in.zone = st.given.dish.zone;
    in.size = st.size();
    in.freq = st.freq();
    const season_query q = query_of(st);
    in.beam_k = q.beam_k;
    in.noise = q.noise;
    in.year = q.year;
    in.half = q.season;
    in.season = screen_season(st);
    // Without a season there is no day to be nearest to, so the elements are taken as they stand
    // and age_days stays NaN.
    if (st.elements) {
        // Of a history, the set nearest the season.
        const bool season = q.season != season_half::none;
        const orbit_facts f =
            facts_of(season ? orbit::set_nearest(*st.elements, mean_day_of(q.year, q.season)) : *st.elements);
        page_elements e;
        e.catalogue = f.catalogue;
        e.epoch = f.epoch;
        e.inclination = f.inclination;
        e.mean = st.pointing() == pointing_kind::mean;
        e.history = !st.elements->history.empty();
        if (season)
            e.age_days = (mean_day_of(q.year, q.season) - e.epoch) / day_s;
        in.elements = e;
    }
    const season_result& s = in.season;
    // Dropping two characters starts the heading at the screen's column 3, where the rows start,
    // so both stay aligned.
    in.heading = std::string(table_head(s)).substr(2, 77);
    std::replace(in.heading.begin(), in.heading.end(), '|', ' ');
    if (!s.complete || !s.has_table)
        return in;
    in.rows = screen_rows(s);
    // The degradation by the same noise model as the days' peak_db: the
    // central day's sun in the season's beam.
    if (const outage_day* mid = central_of(s); mid != nullptr && !std::isnan(mid->peak_db)) {
        const sun_noise noise = day_noise(q, s, *mid);
        // The noise model is captured by value because the function is called after this one has
        // returned.
        in.degradation = [noise](double sep_deg) { return noise.db(sep_deg); };
    }
    const offset_fn clock = clock_of(st);
    double first_offset = 0.0;
    for (int i = in.rows.first; i < in.rows.first + in.rows.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const local_day l = local_of(d, s.model, clock);
        std::string row = format_day(l, d, s.model);
        if (i == in.rows.first)
            first_offset = l.offset;
        // Offsets are compared with the first shown row's, not the previous row's: 5, 5, 4, 4
        // marks both last rows. Column 78 of a row starting at column 3 is index 75, and a row too
        // short for it gets neither mark nor flag.
        if (l.offset != first_offset && row.size() > change_at) {
            row[change_at] = '*';
            in.clock_change = true;
        }
        // Conversion comes after the mark, since a character outside ASCII takes several bytes in
        // UTF-8 and would shift index 75 off its column.
        in.table.push_back(cp437_to_utf8(row));
        // Labels run parallel to the table: entry 0 belongs to day rows.first, so a day's index in
        // the season needs rows.first subtracted.
        in.labels.push_back(std::string(l.date.s, 5));
    }
    return in;
}

std::string elements_text(const page_elements& e)
{
    // Sixteen characters keep the date, hours and minutes; index 10 is the separator between date
    // and time.
    std::string epoch = iso_utc(e.epoch).substr(0, 16);
    epoch[10] = ' ';
    std::string t =
        "Elements: no. " + std::to_string(e.catalogue) + (e.history ? ", a history; epoch " : ", epoch ") + epoch + " UTC";
    // The sign becomes a word: 205 reads "205 days before the season", -3 reads "3 days after the
    // season". NaN leaves the bracket out.
    if (!std::isnan(e.age_days))
        t += " (" + fixed(std::fabs(e.age_days), 0, 0) + (e.age_days >= 0.0 ? " days before" : " days after") +
             " the season)";
    return t + ", inclination " + fixed(e.inclination, 0, 2) + "\u00b0, pointing " + (e.mean ? "mean" : "track");
}
