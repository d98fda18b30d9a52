// What the three dialogs share: their prompts on the command line, their
// command keys, and the taking of one entry into the state and its field on
// the main screen.
#pragma once

#include "session/state.h"

#include <cstddef>
#include <string>

class console;

// Every number, the year and the season letter are typed into this width.
constexpr int num_width = 10;

// A number taken from an entry by an item's rule: the value to store (the
// refused value when the rule refuses it) and whether it was accepted.
struct taken {
    double v;
    bool ok;
};

// The rule of a value that has an unset state: accepted from lo to hi
// inclusive except 0; 0 and anything outside are refused as 0.0.
taken set_within(double v, double lo, double hi);

// A numeric item of a dialog: its prompt, the variable it sets, the rule
// that takes the entry, and its field: position, width, and the format of
// an accepted value (exactly `width` characters for every accepted value).
struct num_item {
    const char* prompt;
    double state::*var;
    taken (*take)(const char* entry);
    int col, row, width;
    const char* format;
};

// One entry of a dialog's key table.
template <typename Act>
struct key_act {
    int code;
    Act act;
};

// The action of `code` in a key table searched in order; `none` when the
// code is not in it.
template <typename Act, std::size_t N>
Act find_key(const key_act<Act> (&table)[N], int code, Act none)
{
    for (const key_act<Act>& k : table)
        if (k.code == code)
            return k.act;
    return none;
}

// Clears the command line, writes `text` in reverse video and one blank in
// normal video; the cursor then stands where the entry is echoed.
void ask(console& con, const char* text);

// A dialog's own prompt: drops the keys typed ahead, asks, reads one key
// without echo, held as a signed 8-bit code, and clears the command line.
int dialog_key(console& con, const char* text);

// Writes `text` at (col, row) in the current attribute.
void put_at(console& con, int col, int row, const std::string& text);

// One numeric item: asks and reads the entry. An empty entry rings the bell
// and changes nothing; otherwise the rule's value goes into the variable and
// the field shows it, or, when refused, the bell rings and the field is
// blanked.
void enter_num(state& st, console& con, const num_item& it);

// One text item (the satellite name, the antenna location): asks, reads the
// entry and writes the whole of it, trailing blanks included, at its field;
// an empty entry blanks the field.
void enter_text(console& con, const char* prompt, int width, int col, int row);
