// The 80x25 text screen as the program sees it: 2000 cells of a code page 437
// character and an attribute, a cursor, the current attribute and the cursor
// shape. Everything the program shows is drawn here first; a terminal then
// presents the model (curses_term) or a test reads it (script_term).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int scrn_cols = 80;
constexpr int scrn_rows = 25;
constexpr int scrn_cells = scrn_cols * scrn_rows;
constexpr int scrn_image = 2 * scrn_cells;   // 4000 bytes: character, attribute

constexpr std::uint8_t attr_normal = 0x07;
constexpr std::uint8_t attr_reverse = 0x70;

using scrn_image_t = std::array<std::uint8_t, scrn_image>;

class screen {
public:
    screen();

    // Cursor, 1-based (column, row). Positions outside the screen are
    // clamped to it.
    void gotoxy(int col, int row);
    int wherex() const { return col_; }
    int wherey() const { return row_; }

    void textattr(std::uint8_t a) { attr_ = a; }
    std::uint8_t attr() const { return attr_; }

    // Every cell blank in the current attribute; cursor to (1, 1).
    void clrscr();
    // Cells from the cursor to column 80 blank in the current attribute.
    void clreol();

    // Attributed output: each character lands in the current attribute.
    void cputs(std::string_view text);
    // Plain output: each character keeps the attribute its cell had.
    void plain(std::string_view text);

    // Bells written since the last call; the console rings them.
    int take_bells();

    // Whole-screen copy out and in, as the 4000-byte image. An image holds
    // code page 437 only: copying one in drops the wide glyphs (below).
    void copy_out(scrn_image_t& img) const { img = cells_; }
    void copy_in(const scrn_image_t& img);

    // Text beyond code page 437. put_utf8 writes UTF-8 text at the cursor
    // into exactly `width` cells of its row, in the current attribute: a
    // character code page 437 has goes into its cell as a byte; any other
    // is a glyph of the cell's own (its byte '?', for the image), a wide
    // one taking two cells; a wide character that would not fit whole is
    // left out, and blanks fill the rest. Writing over a cell drops its
    // glyph, and a wide one whose half is written over goes blank.
    void put_utf8(std::string_view text, int width);
    // What the cell shows: its glyph, or its byte's code page 437 glyph; 0
    // for the second cell of a wide character.
    char32_t glyph_at(int col, int row) const;
    // The glyphs of one row (or part of it) as UTF-8.
    std::string row_utf8(int row, int from = 1, int to = scrn_cols) const;
    // The glyphs beyond code page 437, cell by cell (0: none), to save and
    // restore with an image.
    using glyph_cells = std::array<char32_t, scrn_cells>;
    const glyph_cells& glyphs() const { return glyphs_; }
    void set_glyphs(const glyph_cells& g);

    std::uint8_t char_at(int col, int row) const;
    std::uint8_t attr_at(int col, int row) const;
    // The characters of one row (or part of it) as bytes, for tests and
    // for the capture.
    std::string row_text(int row, int from = 1, int to = scrn_cols) const;

    // Cursor shape as start and end scan lines; bit 5 of the start line
    // hides the cursor.
    void set_shape(std::uint8_t start, std::uint8_t end) { shape_start_ = start; shape_end_ = end; }
    std::uint8_t shape_start() const { return shape_start_; }
    std::uint8_t shape_end() const { return shape_end_; }
    bool cursor_visible() const { return (shape_start_ & 0x20) == 0; }

private:
    void put(unsigned char ch, bool keep_attr);
    void write(std::string_view text, bool keep_attr);
    // Drops the glyphs of the n cells from index i of the row's cells,
    // blanking a wide character cut in two at either end.
    void unglyph(int i, int n);

    scrn_image_t cells_{};
    glyph_cells glyphs_{};
    int glyph_count_ = 0;   // cells with a glyph: none most of the time
    int col_ = 1;
    int row_ = 1;
    bool past_end_ = false;   // the last cell was written: further output is dropped
    std::uint8_t attr_ = attr_normal;
    std::uint8_t shape_start_ = 6;
    std::uint8_t shape_end_ = 7;
    int bells_ = 0;
};
