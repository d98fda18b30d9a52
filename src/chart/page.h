// The season on one printed page, drawn with cairo: the inputs and the
// pointing data, the outage table, the chart of the sun's daily tracks
// through the beam and, with a noise model, the central day's degradation
// against time. A4 portrait as PDF, SVG or a PNG at 150 dots an inch.
//
// Every position on the chart comes from the season's own geometry
// (track_at and separation_at), as on the screen's chart, so that the
// picture and the table cannot disagree.
#pragma once

#include "outage/calc_stat.h"
#include "outage/season.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct state;

enum class page_format { pdf, png, svg };

// A4 portrait in points (1/72 inch), and the PNG's pixels: a point is
// 150/72 pixels.
constexpr double page_width_pt = 595.0;
constexpr double page_height_pt = 842.0;
constexpr double png_dpi = 150.0;
constexpr int png_width_px = 1240;
constexpr int png_height_px = 1754;

// Colours, red, green and blue from 0 to 1, fixed so that a test can look
// for them in the pixels.
struct page_rgb {
    double r, g, b;
};
constexpr page_rgb outage_colour{1.0, 0.0, 0.0};       // the outage-angle circle, solid
constexpr page_rgb half_power_colour{1.0, 0.55, 0.0};  // the half-power circle, dashed (precise model)
constexpr page_rgb central_colour{0.0, 0.0, 1.0};      // the central day's track and its degradation
constexpr page_rgb track_colour{0.45, 0.45, 0.45};     // every other day's track

// What the page shows. Text is UTF-8; a byte that is not is shown as '?'.
struct page_input {
    std::string satellite;      // the satellite's name
    std::string location;       // the antenna's location
    model_kind model = model_kind::classic;
    double sat_lng = 0.0;       // degrees, positive west
    double ant_lat = 0.0;       // degrees, positive north
    double ant_lng = 0.0;       // degrees, positive west
    double utc = 0.0;           // UTC minus local time, hours
    std::string zone;           // the station's time zone; empty: the fixed utc
    double size = 0.0;          // dish diameter, metres
    double freq = 0.0;          // GHz
    int year = 0;               // 0 while no season is chosen
    char season_letter = 0;     // 'S' or 'F'
    season_result season;       // as the screen tabulates it (days = 11)
    row_span rows{0, 0};        // the table's days in season.days
    std::string heading;        // the table's column heading, aligned with the rows
    std::vector<std::string> table;   // one row a day of `rows`, as the screen shows it
    std::vector<std::string> labels;  // "MM/DD" of each of those days (local dates)
    // The degradation of the signal, dB, at a separation of the sun's centre
    // from the boresight in degrees; empty without a noise model. Drawn for
    // the central day when it is set and the days carry their peak_db.
    std::function<double(double)> degradation;
    double threshold = 0.0;     // dB that makes a window; 0 for the geometric rule
};

// The page of the state's inputs and season; `satellite_name` and
// `location` as the user gave them. The degradation is the days' own noise
// model (the central day's sun in the season's beam), whenever the days
// carry their peak_db.
page_input page_input_of(const state& st, const std::string& satellite_name, const std::string& location);

// Where the tracks chart stands on the page, in points from the page's top
// left corner (y downward): the plotting box, the boresight in its middle,
// and one scale for both axes, so that circles stay round. The scale puts
// the farthest of the outage-angle circle, the half-power circle (precise
// model) and the days' least offsets y at 0.89 of the box's half height.
struct page_chart {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
    double cx = 0.0, cy = 0.0;
    double pt_per_deg = 0.0;
};
page_chart tracks_frame(const page_input& in);

// The page as the bytes of a file in format `f`; empty, with `error` set,
// when cairo cannot draw it.
std::string page_bytes(const page_input& in, page_format f, std::string& error);

// Draws the page into `path` in format `f`, as base/out_file's write_out
// writes a file: whole under a temporary name in the same folder and then
// renamed over `path`, so that a failure never leaves part of a page behind
// nor harms a file already there; its mode kept, through a symbolic link
// its target replaced, a pipe or a device written straight, "-" being
// `std_out`. Returns 0, or 1 with `error` set ("cannot write PATH: what
// failed: why; what to do").
int draw_page(const page_input& in, const std::string& path, page_format f, std::string& error,
              std::FILE* std_out = stdout);
