// The season on one printed page, drawn with cairo: the inputs and the
// pointing data, the outage table, the chart of the sun's daily tracks
// through the beam and, with a noise model, the central day's degradation
// against time. A4 portrait as PDF, SVG or a PNG at 150 dots an inch.
//
// Every position on the chart comes from the season's own geometry
// (track_at and separation_at), as on the screen's chart, so that the
// picture and the table cannot disagree.
#pragma once

#include "chart/page_input.h"
#include "chart/page_pen.h"
#include "chart/tracks_chart.h"
#include "status/outcome.h"

#include <cstdio>
#include <string>

enum class page_format { pdf, png, svg };

// The page as the bytes of a file in format `f`; not written when cairo
// cannot draw it.
outcome<std::string> page_bytes(const page_input& in, page_format f);

// The tracks chart and its legend alone, cut from the page as an SVG
// drawing of their own (the same strokes as the page's); not written when
// cairo cannot draw it or the season has no days.
outcome<std::string> tracks_svg(const page_input& in);

// Draws the page into `path` in format `f`, as files/out_file's write_out
// writes a file: whole under a temporary name in the same folder and then
// renamed over `path`, so that a failure never leaves part of a page behind
// nor harms a file already there; its mode kept, through a symbolic link
// its target replaced, a pipe or a device written straight, "-" being
// `std_out`. Not written: "cannot write PATH: what failed: why; what to
// do".
done draw_page(const page_input& in, const std::string& path, page_format f, std::FILE* std_out = stdout);
