/*
 * Reads typed entries from the console, echoing and editing them in place, and holds small helpers
 * for the bell, the command line and the cursor shape. read_entry takes key codes one at a time
 * and applies them to a line object, which keeps the characters as code points and redraws the
 * changed tail. A key without a character arrives as two codes, 0 and then a scan code, which have
 * to be read as a pair. get_kybrd wraps read_entry for callers that want a fixed, blank-padded
 * ASCII buffer.
 */
#include "console/keyboard.h"

#include "console/console.h"
#include "text/cp437.h"

#include <algorithm>

namespace {
constexpr int key_bs = 8;
constexpr int key_lf = 10;   // Ctrl-J
constexpr int key_enter = 13;
constexpr int key_esc = 27;
// Scan codes of the keys without a character that move in an entry.
constexpr int scan_home = 71, scan_left = 75, scan_right = 77, scan_end = 79, scan_delete = 83;

// The character of a key code, or 0 for a key that is none.
char32_t char_of_key(int code)
{
    // Undoes char_key, which adds unicode_key to the code point.
    if (code >= unicode_key)
        return static_cast<char32_t>(code - unicode_key);
    if (code >= 32 && code <= 255)
        return code == 127 ? U'\x7F' : cp437_glyph(static_cast<std::uint8_t>(code));
    return 0;
}

void put_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 gives 0xC3 from its upper bits (0xC0 | 3) and 0xA9 from its low six (0x80 |
        // 0x29).
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The cell that echoes a character.
char cell_of(char32_t c)
{
    if (c == U'\x7F')
        return '\x7F';
    const int b = cp437_byte(c);
    // A character without a byte of 32 or more is echoed as 0xFE, while the entry keeps the
    // character itself.
    return static_cast<char>(b >= 32 ? b : 0xFE);
}

// The characters of an entry and its cursor, echoed on the screen from
// (col, row).
class line {
public:
    // The entry starts at the cursor's present place, so the caller positions the cursor first.
    line(console& con, int width) : con_(con), width_(width), col_(con.wherex()), row_(con.wherey()) {}

    bool full() const { return static_cast<int>(chars_.size()) >= width_; }
    void insert(char32_t c)
    {
        chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(at_), c);
        ++at_;
        redraw(at_ - 1, false);
    }
    // Needs i below the number of characters; back and del check this before they call.
    void erase(std::size_t i)
    {
        chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(i));
        at_ = i;
        redraw(i, true);
    }
    void back()
    {
        if (at_ > 0)
            erase(at_ - 1);
    }
    void del()
    {
        if (at_ < chars_.size())
            erase(at_);
    }
    void move_to(std::size_t i)
    {
        // The cursor may stand one past the last character, where typing appends, but no further.
        at_ = std::min(i, chars_.size());
        con_.gotoxy(col_ + static_cast<int>(at_), row_);
    }
    void left() { move_to(at_ > 0 ? at_ - 1 : 0); }
    void right() { move_to(at_ + 1); }
    void home() { move_to(0); }
    void end() { move_to(chars_.size()); }
    void clear() { chars_.clear(); }

    std::string utf8() const
    {
        std::string out;
        for (char32_t c : chars_)
            put_utf8(out, c);
        return out;
    }

private:
    // Writes the characters from `from` on, and a blank where the last one
    // stood when one went; then puts the cursor back.
    void redraw(std::size_t from, bool shrunk)
    {
        std::string cells;
        for (std::size_t i = from; i < chars_.size(); ++i)
            cells.push_back(cell_of(chars_[i]));
        // Erasing the b of "abc" writes "c" and a blank from b's column, which wipes the old c.
        if (shrunk)
            cells.push_back(' ');
        con_.gotoxy(col_ + static_cast<int>(from), row_);
        con_.plain(cells);
        move_to(at_);
    }

    console& con_;
    int width_;
    int col_, row_;
    std::u32string chars_;
    std::size_t at_ = 0;
};

} // namespace

int char_key(char32_t c)
{
    const int b = cp437_byte(c);
    // A byte below 32 would be read as a control key, 13 as Enter, so such a character is sent by
    // its code point instead.
    if (b >= 32)
        return b;
    return unicode_key + static_cast<int>(c);
}

std::string read_entry(console& con, int width)
{
    if (width < 1)
        width = 1;
    line l(con, width);
    for (;;) {
        const int ch = con.read_key();
        if (ch == key_enter)
            break;
        if (ch == key_lf)   // not Enter, and not worth a bell
            continue;
        // Esc returns an empty string, just as Enter does on an empty entry.
        if (ch == key_esc) {
            l.clear();
            break;
        }
        if (ch == key_bs) {
            l.back();
            continue;
        }
        if (ch == 0) {
            switch (con.read_key()) {   // the scan code of a key without a character
            case scan_left: l.left(); break;
            case scan_right: l.right(); break;
            case scan_home: l.home(); break;
            case scan_end: l.end(); break;
            case scan_delete: l.del(); break;
            default:
                if (l.full())
                    beep(con);
            }
            continue;
        }
        if (l.full()) {
            beep(con);
            continue;
        }
        // Surrogates and values above 0x10FFFF are dropped, as they have no valid UTF-8 form.
        if (const char32_t c = char_of_key(ch); c != 0 && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF)
            l.insert(c);
    }
    return l.utf8();
}

// buf needs room for width + 1 bytes, and at least 2, since a width below 1 is raised to 1. Bytes
// outside 32 to 127 are dropped: "Zoë" at width 5 leaves "Zo" and three blanks.
void get_kybrd(console& con, char* buf, std::int16_t width)
{
    if (width < 1)
        width = 1;
    int count = 0;
    for (char c : read_entry(con, width))
        if (static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) <= 127)
            buf[count++] = c;
    for (int i = count; i < width; ++i)
        buf[i] = ' ';
    buf[width] = '\0';
}

void clr_kybrd(console& con)
{
    while (con.key_waiting())
        con.read_key();
}

void beep(console& con)
{
    con.plain("\a");
}

void clr_cmd_line(console& con)
{
    con.gotoxy(1, cmd_row);
    con.clreol();
}

void rev_printf(console& con, const char* text)
{
    con.textattr(attr_reverse);
    con.cputs(text);
    // The attribute ends as attr_normal, not as whatever was set before the call.
    con.textattr(attr_normal);
}

void curon(console& con)
{
    screen& s = con.scr();
    // Only bit 0x20 of the start value changes, so the shape set before curoff comes back.
    s.set_shape(s.shape_start() & ~0x20, s.shape_end());
}

void curoff(console& con)
{
    screen& s = con.scr();
    s.set_shape(s.shape_start() | 0x20, s.shape_end());
}
