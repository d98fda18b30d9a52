#include "console/screen.h"

#include <algorithm>

namespace {
int cell(int col, int row) { return 2 * ((row - 1) * scrn_cols + (col - 1)); }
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
    past_end_ = false;
}

void screen::clrscr()
{
    for (int i = 0; i < scrn_cells; ++i) {
        cells_[2 * i] = ' ';
        cells_[2 * i + 1] = attr_;
    }
    gotoxy(1, 1);
}

void screen::clreol()
{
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
        if (!past_end_ && col_ < scrn_cols) {
            // A run of glyphs up to the row's last cell, which put() handles
            // with the wrap.
            std::ptrdiff_t n = std::min<std::ptrdiff_t>(end - p, scrn_cols - col_);
            std::ptrdiff_t run = 0;
            while (run < n && !is_control(p[run]))
                ++run;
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
        if (!past_end_ && col_ > 1)
            --col_;
        past_end_ = false;
        return;
    case 13:
        col_ = 1;
        past_end_ = false;
        return;
    case 10:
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
