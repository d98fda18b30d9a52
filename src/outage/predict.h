// A season's outages by either model, from the inputs as plain values.
#pragma once

#include "outage/query.h"
#include "outage/season.h"

struct state;

// The pointing data and the season's days. Inputs not set (located false,
// or a size of 0.0) give complete == false; no year gives has_table ==
// false. With a satellite, the precise model for it (its failure is
// the result's error).
season_result predict_season(const season_query& q);

// The query of the program's state: its model, inputs and chosen season.
season_query query_of(const state& st);
