// Drawing on the printed page: its size, its fixed colours, a pen over one
// cairo context, and the text forms the page's parts share (names as valid
// UTF-8, degrees, hemispheres, axis numbers and steps).
#pragma once

#include <cairo.h>

#include <string>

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

// Drawing helpers over one cairo context.
struct pen {
    cairo_t* cr;

    void colour(const page_rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }
    void grey(double v) { cairo_set_source_rgb(cr, v, v, v); }
    void font(const char* face, double size, bool bold = false)
    {
        cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
    }
    double width_of(const std::string& t)
    {
        cairo_text_extents_t e;
        cairo_text_extents(cr, t.c_str(), &e);
        return e.x_advance;
    }
    // Text with its baseline at y: align 0 left, 0.5 centred, 1 right of x.
    void text(double x, double y, const std::string& t, double align = 0.0)
    {
        cairo_move_to(cr, x - align * width_of(t), y);
        cairo_show_text(cr, t.c_str());
    }
    void line(double x0, double y0, double x1, double y1, double w)
    {
        cairo_set_line_width(cr, w);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
};

// UTF-8 as it can be shown: a byte that does not begin or continue a
// well-formed character, and a control character, become '?'.
std::string page_shown(const std::string& s);

// v with `prec` decimals and a degree sign.
std::string deg_text(double v, int prec);

// A longitude or latitude with its hemisphere, |v| with `prec` decimals:
// `plus` for v >= 0 (west or north), `minus` below.
std::string hemi_text(double v, int prec, const char* plus, const char* minus);

// A number as an axis shows it: as many decimals (up to 4) as the step
// needs, 0 for what is within a millionth of a step of it, and a true minus
// sign.
std::string axis_num(double v, double step);

// The first step of 1, 2, 2.5 or 5 times a power of ten that is at least v;
// 1 for v not above 0 or not finite.
double nice_step(double v);
