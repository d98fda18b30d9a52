// The printed page's chart of the central day's degradation against time,
// from the page's noise model and the day's own separations
// (separation_at).
#pragma once

#include "chart/page_input.h"
#include "chart/page_pen.h"

// Draws the chart under the tracks' legend; nothing without a noise model
// or a central day with its peak_db.
void noise_chart(pen& p, const page_input& in);
