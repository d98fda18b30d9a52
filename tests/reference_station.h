// The reference station of the tests and benchmarks: the satellite at 87 W
// seen from Wilkes-Barre (41.07 N, 76.2858 W), five hours behind UTC, with a
// 3 m dish, in the spring of 1992 (the worked example). A test sets what it
// does differently on the value these give.
#pragma once

#include "input/model_kind.h"
#include "outage/query.h"
#include "session/state.h"

// As a season is asked for.
inline season_query reference_query(model_kind m = model_kind::classic)
{
    season_query q;
    q.model = m;
    q.sat_lng = 87.0;
    q.ant_lat = 41.07;
    q.ant_lng = 76.2858;
    q.utc = 5.0;
    q.size = 3.0;
    q.year = 1992;
    q.season = season_half::spring;
    return q;
}

// As the interactive program holds it, every input given.
inline state reference_state(model_kind m = model_kind::classic)
{
    state st;
    st.given.satellite.longitude = 87.0;
    st.given.dish.lat = 41.07;
    st.given.dish.lng = 76.2858;
    st.given.dish.utc = 5.0;
    st.given.dish.size = 3.0;
    st.given.model.model = m;
    st.given.period.season = season_half::spring;
    st.given.period.year = 1992;
    return st;
}
