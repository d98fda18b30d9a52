// The classic model's season with every day that has a window: the eleven
// days of its table (outage/classic) and, beyond them on either side, the
// days on which the sun still crosses the beam, up to the first day on
// which it does not.
#pragma once

#include "outage/predict.h"

// The most days added on either side of the eleven: a beam so wide that
// the sun never leaves it would otherwise have no end. Half a year.
constexpr int classic_reach_days = 183;

// The classic season of q (its year and season, as classic_table) with
// every day that has a window, in order, and the day without one on either
// side, as the precise model gives its season with days = 0: the eleven
// days of the table as classic_season gives them, then day after day
// outward (each computed as the table computes its rows) while the
// outermost day has a window, at most classic_reach_days a side; of the
// table's days without a window only the one next to the windows on either
// side stays. A season without any window keeps the table's eleven days.
// The central day is the day of least separation among them. Without a
// table (inputs missing, no season) it is classic_season's result.
season_result classic_window_season(const season_query& q);
