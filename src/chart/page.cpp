/*
 * Draws the page with cairo and gathers the encoded file as bytes in memory, the same way for all
 * three formats. page_bytes picks the surface, draw puts the blocks on it, and finished closes it
 * and turns a cairo failure into an error. tracks_svg takes the same path with a shifted origin
 * and fewer blocks. draw_page passes the bytes to write_out only after drawing has succeeded, so a
 * drawing failure never touches the path.
 */
#include "chart/page.h"

#include "status/exit_status.h"
#include "files/out_file.h"
#include "chart/noise_chart.h"
#include "chart/page_text.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <string>
#include <utility>

namespace {

void draw(cairo_t* cr, const page_input& in)
{
    pen p{cr};
    // White goes on first: an RGB24 image starts out black and a vector page has no background of
    // its own. Painted later, it would cover the blocks.
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    page_heading(p, in);
    inputs_block(p, in);
    table_block(p, in);
    if (in.season.complete && in.season.has_table && !in.season.days.empty()) {
        tracks_chart(p, in);
        tracks_legend(p, in);
        noise_chart(p, in);
    }
    page_footer(p);
}

// Where cairo puts the page: the bytes of the whole file.
cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length)
{
    // The closure is the caller's string, which must outlive the surface because cairo may still
    // write while finishing it.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Ends a drawing on `surface`, into whose `bytes` cairo writes the last of
// them: those bytes, or not written when `st` or the surface failed.
outcome<std::string> finished(cairo_surface_t* surface, cairo_status_t st, std::string& bytes, const char* what)
{
    // A vector surface writes its remaining bytes here, so neither the status nor the string is
    // final before this call. The status must also be read before the surface is destroyed.
    cairo_surface_finish(surface);
    if (st == CAIRO_STATUS_SUCCESS)
        st = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS)
        return not_written(std::string("cannot draw ") + what + ": " + cairo_status_to_string(st));
    return std::move(bytes);
}

const char* option_of(page_format f)
{
    return f == page_format::pdf ? "--pdf" : f == page_format::png ? "--png" : "--svg";
}

} // namespace

outcome<std::string> page_bytes(const page_input& in, page_format f)
{
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    switch (f) {
    case page_format::pdf:
        surface = cairo_pdf_surface_create_for_stream(append_to, &bytes, page_width_pt, page_height_pt);
        break;
    case page_format::svg:
        surface = cairo_svg_surface_create_for_stream(append_to, &bytes, page_width_pt, page_height_pt);
        break;
    case page_format::png:
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, png_width_px, png_height_px);
        break;
    }
    cairo_t* cr = cairo_create(surface);
    // The blocks are laid out in points, 72 to the inch; at 150 dots an inch the factor is 150 /
    // 72, so 72 points cover 150 pixels.
    if (f == page_format::png)
        cairo_scale(cr, png_dpi / 72.0, png_dpi / 72.0);
    draw(cr, in);
    // A cairo context keeps its first error and ignores later drawing, so this one check covers
    // every call in draw.
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    // An image surface sends nothing to append_to by itself; its pixels are encoded here, and only
    // if the drawing went well.
    if (st == CAIRO_STATUS_SUCCESS && f == page_format::png) {
        cairo_surface_flush(surface);
        st = cairo_surface_write_to_png_stream(surface, append_to, &bytes);
    }
    return finished(surface, st, bytes, "the page");
}

outcome<std::string> tracks_svg(const page_input& in)
{
    if (!in.season.complete || !in.season.has_table || in.season.days.empty())
        return not_written("no chart: the season has no days to draw");
    // The part of the page from the chart's title to its legend's last line.
    constexpr double left = 20.0, top = 360.0, width = page_width_pt - 2.0 * left, height = 330.0;
    std::string bytes;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(append_to, &bytes, width, height);
    cairo_t* cr = cairo_create(surface);
    // The chart keeps its page coordinates; the shift brings page point (20, 360) to the drawing's
    // corner, so a stroke at y = 400 lands at 40.
    cairo_translate(cr, -left, -top);
    pen p{cr};
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    tracks_chart(p, in);
    tracks_legend(p, in);
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    return finished(surface, st, bytes, "the chart");
}

done draw_page(const page_input& in, const std::string& path, page_format f, std::FILE* std_out)
{
    if (path.empty())
        return not_written("cannot write : no file name; give " + std::string(option_of(f)) + " a file name");
    const outcome<std::string> bytes = page_bytes(in, f);
    if (!bytes)
        return bytes.error();
    return write_out(path, *bytes, std_out, option_of(f));
}
