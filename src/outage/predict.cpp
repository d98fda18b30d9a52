/*
 * Builds a plain query from the program's state, sends it to the moving, precise or classic
 * search, and afterwards reads the sun's offset from a day already solved. Each day's track is
 * read back by the model that made it, so a day must be passed with its own season.
 */
#include "outage/predict.h"

#include "outage/classic.h"
#include "outage/classic_days.h"
#include "outage/moving.h"
#include "outage/orbit_satellite.h"
#include "outage/precise.h"
#include "session/state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

season_result predict_season(const season_query& q)
{
    if (q.satellite || q.model == model_kind::precise) {
        season_result s = q.satellite ? moving_season(q) : precise_season(q);
        date_days(s);
        return s;
    }
    if (q.days <= 0)
        return classic_window_season(q);
    return classic_season(q, classic_table(q));
}

season_query query_of(const state& st)
{
    season_query q;
    q.model = st.model();
    q.sat_lng = st.sat_lng();
    q.ant_lat = st.ant_lat();
    q.ant_lng = st.ant_lng();
    q.located = st.given.satellite.longitude && st.given.dish.lat && st.given.dish.lng;
    q.height = st.given.dish.height;
    q.size = st.size();
    q.freq = st.freq();
    q.beam_k = st.given.model.beam_k;
    // With a zone the classic days are reckoned in UTC, and the zone's
    // offsets applied to their instants afterwards.
    q.utc = !st.given.dish.zone.empty() ? 0.0 : st.utc();
    q.noise = {st.tsys(), st.feed_loss(), st.threshold(), st.sun_temp()};
    q.year = st.given.period.year;
    q.season = st.given.period.season;
    // Elements override the chosen model: once q.satellite is set, predict_season takes the moving
    // search whatever the model was.
    if (st.elements) {
        q.model = model_kind::precise;
        q.satellite = satellite_of(*st.elements);
        q.pointing = st.pointing();
        q.epoch = orbit::epoch_of(*st.elements);
    }
    return q;
}

sky_offset track_at(const season_result& s, const outage_day& d, utc_time t)
{
    // A fitted path (n above 0) marks a day whose satellite moved; without one, precise_offset
    // uses the season's single satellite position.
    if (s.model == model_kind::precise)
        return d.track.path.n > 0 ? moving_offset(s, d.track, t) : precise_offset(s, d.track, t);
    return classic_offset(d.track, t);
}

double separation_at(const season_result& s, const outage_day& d, utc_time t)
{
    const sky_offset o = track_at(s, d, t);
    return std::hypot(o.x, o.y);
}
