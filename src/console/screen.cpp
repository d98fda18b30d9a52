/*
 * Keeps the screen as two parallel layers: a byte and attribute per cell, and a sparse layer of
 * glyphs that the bytes can't express. Text enters through write, which copies runs and leaves
 * control codes and row ends to put, or through put_utf8, which fills a fixed field. Both clear
 * old glyphs with unglyph before storing, and glyph_count_ lets unglyph and row_utf8 skip the
 * glyph layer while it is empty. Reads prefer a cell's glyph to its byte.
 */
#include "console/screen.h"

#include "text/cp437.h"
#include "text/utf8.h"

#include <algorithm>

namespace {
// Byte offset of a cell's character, its attribute being one further: (80, 25) gives 2 * (24 * 80
// + 79) = 3998, while index_of gives 1999.
int cell(int col, int row) { return 2 * ((row - 1) * scrn_cols + (col - 1)); }
int index_of(int col, int row) { return (row - 1) * scrn_cols + (col - 1); }
// The glyph of the second cell of a wide character.
constexpr char32_t wide_tail = 0xFFFFFFFF;
}

void screen::unglyph(int i, int n)
{
    if (glyph_count_ == 0)
        return;
    auto drop = [&](int k) {
        if (glyphs_[static_cast<std::size_t>(k)] != 0) {
            glyphs_[static_cast<std::size_t>(k)] = 0;
            --glyph_count_;
        }
    };
    auto blank = [&](int k) {
        drop(k);
        cells_[static_cast<std::size_t>(2 * k)] = ' ';
    };
    const int last = i + n - 1;
    // A first cell that is a tail has its head just outside the range. With a wide character in
    // columns 10 and 11, writing at 11 turns column 10 into a blank; its attribute stays.
    if (glyphs_[static_cast<std::size_t>(i)] == wide_tail && i % scrn_cols > 0)
        blank(i - 1);
    // The mirror case: the range ends on a head, so the tail left behind is blanked. The column
    // test keeps the look-ahead within the row.
    if (last % scrn_cols < scrn_cols - 1 && glyphs_[static_cast<std::size_t>(last + 1)] == wide_tail)
        blank(last + 1);
    for (int k = i; k <= last; ++k)
        drop(k);
}

void screen::copy_in(const scrn_image_t& img)
{
    cells_ = img;
    glyphs_.fill(0);
    glyph_count_ = 0;
}

void screen::set_glyphs(const glyph_cells& g)
{
    glyphs_ = g;
    // Tails count too, as they do in put_utf8 and unglyph; a count that came out too low could
    // make unglyph return early and leave old glyphs showing.
    glyph_count_ = static_cast<int>(std::count_if(g.begin(), g.end(), [](char32_t c) { return c != 0; }));
}

void screen::put_utf8(std::string_view text, int width)
{
    // The field never leaves the row: at column 75 a width of 10 becomes 6.
    width = std::clamp(width, 0, scrn_cols - col_ + 1);
    const int row = row_;
    int col = col_;
    const int end = col_ + width;
    // Has to precede the writes: set counts each glyph as new, which holds only if the field's
    // cells have none.
    unglyph(index_of(col_, row), width);
    auto set = [&](int c, std::uint8_t byte, char32_t glyph) {
        const int k = index_of(c, row);
        cells_[static_cast<std::size_t>(2 * k)] = byte;
        cells_[static_cast<std::size_t>(2 * k + 1)] = attr_;
        if (glyph != 0) {
            glyphs_[static_cast<std::size_t>(k)] = glyph;
            ++glyph_count_;
        }
    };
    for (const char32_t c : utf8_decode(text)) {
        // Control codes take one cell and show as '?', with no effect on the cursor.
        const int w = c < 0x20 ? 1 : cell_width(c);
        if (w == 0)
            continue;   // a combining mark has no cell of its own
        // Ends the text at the first character that doesn't fit, even if a narrower one follows.
        // In 5 cells, three wide characters give two, and the fifth cell is blanked below.
        if (col + w > end)
            break;
        const int byte = c < 0x20 ? '?' : cp437_byte(c);
        if (w == 1 && byte >= 0) {
            set(col, static_cast<std::uint8_t>(byte), 0);
        } else {
            set(col, '?', c);
            if (w == 2)
                set(col + 1, ' ', wide_tail);
        }
        col += w;
    }
    for (; col < end; ++col)
        set(col, ' ', 0);
    // A field reaching column 80 leaves the cursor there instead of wrapping.
    col_ = std::min(end, scrn_cols);
}

char32_t screen::glyph_at(int col, int row) const
{
    const int k = index_of(std::clamp(col, 1, scrn_cols), std::clamp(row, 1, scrn_rows));
    const char32_t g = glyphs_[static_cast<std::size_t>(k)];
    // Zero makes row_utf8 skip the cell, so a wide character comes out once, from its head.
    if (g == wide_tail)
        return 0;
    return g != 0 ? g : cp437_glyph(cells_[static_cast<std::size_t>(2 * k)]);
}

std::string screen::row_utf8(int row, int from, int to) const
{
    if (glyph_count_ == 0)
        return cp437_to_utf8(row_text(row, from, to));
    std::string s;
    for (int c = std::max(from, 1); c <= std::min(to, scrn_cols); ++c)
        if (const char32_t g = glyph_at(c, row); g != 0)
            s += utf8_encode(g);
    return s;
}

screen::screen()
{
    for (int i = 0; i < scrn_cells; ++i) {
        cells_[2 * i] = ' ';
        cells_[2 * i + 1] = attr_normal;
    }
}

void screen::gotoxy(int col, int row)
{
    col_ = std::clamp(col, 1, scrn_cols);
    row_ = std::clamp(row, 1, scrn_rows);
    // Output dropped after the last cell resumes from here.
    past_end_ = false;
}

void screen::clrscr()
{
    glyphs_.fill(0);
    glyph_count_ = 0;
    for (int i = 0; i < scrn_cells; ++i) {
        cells_[2 * i] = ' ';
        cells_[2 * i + 1] = attr_;
    }
    gotoxy(1, 1);
}

void screen::clreol()
{
    // Also blanks the head of a wide character that the cursor's column cuts in two.
    unglyph(index_of(col_, row_), scrn_cols - col_ + 1);
    for (int c = col_; c <= scrn_cols; ++c) {
        cells_[cell(c, row_)] = ' ';
        cells_[cell(c, row_) + 1] = attr_;
    }
}

void screen::cputs(std::string_view text)
{
    write(text, false);
}

void screen::plain(std::string_view text)
{
    write(text, true);
}

// Runs of glyphs within a row go straight into the cells; everything else
// one character at a time.
namespace {
bool is_control(unsigned char ch) { return ch == 7 || ch == 8 || ch == 10 || ch == 13; }
}

void screen::write(std::string_view text, bool keep_attr)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        // The run stops short of column 80, so it never has to wrap: from column 78 it fills at
        // most 78 and 79, and put then writes 80 and moves to the next row.
        if (!past_end_ && col_ < scrn_cols) {
            // A run of glyphs up to the row's last cell, which put() handles
            // with the wrap.
            std::ptrdiff_t n = std::min<std::ptrdiff_t>(end - p, scrn_cols - col_);
            std::ptrdiff_t run = 0;
            while (run < n && !is_control(p[run]))
                ++run;
            if (run > 0)
                unglyph(index_of(col_, row_), static_cast<int>(run));
            std::uint8_t* c = &cells_[static_cast<std::size_t>(cell(col_, row_))];
            if (keep_attr) {
                for (std::ptrdiff_t k = 0; k < run; ++k)
                    c[2 * k] = p[k];
            } else {
                const std::uint8_t a = attr_;
                for (std::ptrdiff_t k = 0; k < run; ++k) {
                    c[2 * k] = p[k];
                    c[2 * k + 1] = a;
                }
            }
            col_ += static_cast<int>(run);
            p += run;
            if (p == end)
                return;
        }
        // Gets here with a control code, the row's last cell, or output that put will drop.
        put(*p++, keep_attr);
    }
}

int screen::take_bells()
{
    int n = bells_;
    bells_ = 0;
    return n;
}

// One character of output. Bell, backspace, carriage return and line feed
// act on the cursor; every other code is a glyph. Nothing ever scrolls:
// once the last cell has been written, output is dropped until the cursor
// is placed again.
void screen::put(unsigned char ch, bool keep_attr)
{
    switch (ch) {
    case 7:
        ++bells_;
        return;
    case 8:
        // After the last cell is written the cursor still stands on column 80, so clearing the
        // flag is itself the step back.
        if (!past_end_ && col_ > 1)
            --col_;
        past_end_ = false;
        return;
    case 13:
        col_ = 1;
        past_end_ = false;
        return;
    case 10:
        // A line feed also returns to column 1; on row 25 it stops further output instead of
        // scrolling.
        if (row_ < scrn_rows) {
            ++row_;
            col_ = 1;
        } else {
            past_end_ = true;
        }
        return;
    default:
        break;
    }
    if (past_end_)
        return;
    int at = cell(col_, row_);
    // Without this, glyph_at would go on showing the old glyph over the new byte.
    unglyph(index_of(col_, row_), 1);
    cells_[at] = ch;
    if (!keep_attr)
        cells_[at + 1] = attr_;
    if (col_ < scrn_cols) {
        ++col_;
    } else if (row_ < scrn_rows) {
        col_ = 1;
        ++row_;
    } else {
        past_end_ = true;
    }
}

std::uint8_t screen::char_at(int col, int row) const
{
    return cells_[cell(std::clamp(col, 1, scrn_cols), std::clamp(row, 1, scrn_rows))];
}

std::uint8_t screen::attr_at(int col, int row) const
{
    return cells_[cell(std::clamp(col, 1, scrn_cols), std::clamp(row, 1, scrn_rows)) + 1];
}

std::string screen::row_text(int row, int from, int to) const
{
    row = std::clamp(row, 1, scrn_rows);
    std::string s;
    int first = std::max(from, 1), last = std::min(to, scrn_cols);
    if (last >= first)
        s.resize(static_cast<std::size_t>(last - first + 1));
    const std::uint8_t* c = &cells_[static_cast<std::size_t>(cell(first, row))];
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = static_cast<char>(c[2 * k]);
    return s;
}
