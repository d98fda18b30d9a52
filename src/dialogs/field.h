// What the three dialogs share: their prompts on the command line, their
// command keys, and the taking of one entry into the state and its field on
// the main screen.
#pragma once

#include "input/input.h"
#include "session/state.h"

#include <cstddef>
#include <optional>
#include <string>

class console;

// Every number, the year and the season letter are typed into this width.
constexpr int num_width = 10;

// A numeric item of a dialog: its prompt, the input it takes (read by the
// input table's rule), the state's input it sets (given once set), and its
// field: position, width, and the format of an accepted value (exactly
// `width` characters for every accepted value).
struct num_item {
    const char* prompt;
    in id;
    std::optional<double>& (*var)(state& st);
    int col, row, width;
    const char* format;
};

// A text item: its prompt, the state's text it sets, the widest entry, and
// its field on the main screen (as wide as the entry).
struct text_item {
    const char* prompt;
    std::string& (*var)(state& st);
    int width, col, row;
};

// True when an entry holds nothing but blanks: nothing was entered.
bool nothing_entered(const std::string& entry);

// Asks `prompt` on the command line and reads a number for input `id` by
// the input table's rule: true with the value in `out`; false, with the
// bell and `out` as it was, when nothing was entered or the entry is
// refused.
bool ask_number(console& con, const char* prompt, in id, double& out);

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

// One numeric item: asks and reads the entry. An empty entry, and one that
// the input's rule refuses ("2,5", "3abc", "7 8", out of range), ring the
// bell and change nothing: the field goes on showing the value in use. An
// accepted value goes into the state's input, which is given from then on,
// and the field shows it: true then.
bool enter_num(state& st, console& con, const num_item& it);

// One text item (the satellite name, the antenna location): asks, reads the
// entry (UTF-8, stored whole) into its variable and shows it at its field,
// blanks filling the field up; an empty entry empties both.
void enter_text(state& st, console& con, const text_item& it);
