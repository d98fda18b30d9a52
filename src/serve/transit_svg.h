// A transit's chart as the page draws it: the chart of the G command for a
// moving satellite, in SVG. The sky around the satellite, which the dish
// tracks, north up and west to the right: the sun's path from well before
// the transit to well after it, the part in the window marked, the outage
// circle and the half-power circle around the boresight, and the sun at the
// peak.
#pragma once

#include "schedule/schedule.h"
#include "session/state.h"
#include "status/outcome.h"

#include <string>

// The drawing of the transit `r` of the dish `st` describes (its satellite
// of published elements, its place, its dish and frequency): an <svg>
// element (empty when the sun has no path there); refused when the
// satellite fails within it.
outcome<std::string> transit_svg(const state& st, const schedule_row& r);
