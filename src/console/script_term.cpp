/*
 * Plays a scripted key queue to the program and records what it does. The typing methods append
 * codes, each marked as waiting or not, and return the object so calls can be chained; read_key
 * takes them from the front in order.
 */
#include "console/script_term.h"

#include "console/keyboard.h"
#include "console/screen.h"

script_term& script_term::type(std::string_view text)
{
    for (char c : text)
        keys_.push_back({static_cast<unsigned char>(c), false});
    return *this;
}

script_term& script_term::type(std::initializer_list<int> codes)
{
    // Only negative codes are changed by the mask: -1 becomes 255.
    for (int c : codes)
        keys_.push_back({c >= unicode_key ? c : c & 0xFF, false});
    return *this;
}

script_term& script_term::text(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: C3 A9 is two bytes, 3 << 6 | 0x29 = 0xE9.
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        keys_.push_back({c < 0x80 ? static_cast<int>(c) : char_key(c), false});   // ASCII, Enter included, as itself
        i += n;
    }
    return *this;
}

script_term& script_term::ext(int scan)
{
    keys_.push_back({0, false});
    keys_.push_back({scan & 0xFF, true});
    return *this;
}

script_term& script_term::ahead(std::string_view text)
{
    for (char c : text)
        keys_.push_back({static_cast<unsigned char>(c), true});
    return *this;
}

bool script_term::key_waiting()
{
    // Only the front key counts, so an ahead key behind a typed one isn't waiting yet.
    return !keys_.empty() && keys_.front().waiting;
}

int script_term::read_key(const screen&)
{
    if (keys_.empty())
        throw script_end{};
    int c = keys_.front().code;
    keys_.pop_front();
    return c;
}

void script_term::pause(const screen& s, int)
{
    ++pauses_;
    // Keeps only the latest pause's rows.
    paused_.clear();
    for (int r = 1; r <= scrn_rows; ++r)
        paused_.push_back(s.row_text(r));
}
