// Where the main screen's values stand: the one table of their columns and
// widths, which the start-up, the dialogs and the results all draw from.
// Each field lies in the blanks of the frame's row between its label and
// the next label (or the frame's right edge, column 80), so no value can
// run into another or into a label, whatever its length.
#pragma once

struct screen_field {
    int col, row, width;   // 1-based column and row, width in cells
    constexpr int end() const { return col + width; }   // the first column after it
};

namespace field {

// Row 4: "| Satellite Name  : ...  Longitude: ... |"; the band at its end.
constexpr screen_field sat_name{21, 4, 34};
constexpr screen_field sat_lng{67, 4, 6};    // "%6.1f"
constexpr screen_field freq{75, 4, 5};       // "%4.1fG": GHz
// Row 5: "| Antenna Location: ...  UTC/LOC Diff: ... |"
constexpr screen_field location{21, 5, 30};
constexpr screen_field utc{67, 5, 9};        // "%6.1f hr"
// Row 6: "| Antenna Size (m): ...  Latitude: ...  Longitude: ... |"
constexpr screen_field size{21, 6, 8};       // "%6.2f m"
constexpr screen_field ant_lat{42, 6, 10};   // "%10.5f"
constexpr screen_field ant_lng{67, 6, 10};   // "%10.5f"
// Row 8: the pointing data.
constexpr screen_field azimuth{11, 8, 7};
constexpr screen_field elevation{30, 8, 7};
constexpr screen_field slant_range{52, 8, 9};
constexpr screen_field declination{68, 8, 10};

// The labels' first columns that bound the fields to their left, and the
// frame's right edge.
constexpr int row4_lng_label = 57, row5_utc_label = 54, row6_lat_label = 33, row6_lng_label = 57;
constexpr int right_edge = 80;

static_assert(sat_name.end() < row4_lng_label && sat_lng.end() < freq.col && freq.end() <= right_edge,
              "row 4's fields overlap");
static_assert(location.end() < row5_utc_label && utc.end() <= right_edge, "row 5's fields overlap");
static_assert(size.end() < row6_lat_label && ant_lat.end() < row6_lng_label && ant_lng.end() <= right_edge,
              "row 6's fields overlap");
static_assert(azimuth.end() < 20 && elevation.end() < 39 && slant_range.end() < 63 &&
                  declination.end() <= right_edge,
              "row 8's fields overlap");

// The results area below the frame: row 2's model line, the heading of
// the table (row 11), its rows from row 13 at column 3, and the mark of a
// row whose clock offset differs from the first row's (column 78).
constexpr int model_row = 2, model_width = 68;
constexpr int table_title_row = 10, table_head_row = 11, table_first_row = 13, table_col = 3;
constexpr int offset_mark_col = 78;

} // namespace field
