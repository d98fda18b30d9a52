// The classic model's season (outage/table) as the days both models give.
#pragma once

#include "outage/query.h"
#include "outage/season.h"
#include "outage/table.h"

// The sun's mean apparent semi-diameter (959.63" at 1 au), degrees: the
// disc whose noise the classic model's days carry.
constexpr double classic_sun_radius = 959.63 / 3600.0;

// The classic beam: 5.25 / size degrees at 4 GHz, scaled as 4 / freq.
double classic_hpbw(double size_m, double freq_ghz);

// The classic table of the query: its season starts on 20 February or 20
// September (the year's dates "02/20/YYYY", "09/20/YYYY").
outage_table classic_table(const season_query& q);

// The eleven rows of a classic table as instants; a window is only where
// the sun stands above the antenna's horizon (the part of it with the sun
// above, the peak within it; none, and 0 dB, when the sun is below
// throughout). A row's sun is that of
// 0h UTC on its solar day and its clock times are local times of day (UTC
// minus q.utc): its peak is the instant of that time of day nearest the
// midnight (within 12 hours), its start the one before the peak and its end
// the one after, within a day. The days are dated from the central day's
// local date, one a day (date_days). Separations are |dec - ant_dec|, the
// outage angle the beam itself.
season_result classic_season(const season_query& q, const outage_table& t);

// The classic track: y the declination offset, x moving from -chord at the
// start to +chord at the end (the half chord in satellite longitude of the
// window), through 0 at the sun's crossing p.t0, at a turn a day on a day
// without a window.
sky_offset classic_offset(const pass_track& p, utc_time t);
