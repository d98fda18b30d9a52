/*
 * Provides the prompting and entry steps the dialogs share. ask prepares the command line for both
 * single keys and typed entries; enter_num then applies the item's rule, stores the result and
 * updates the field, while enter_text only draws what was typed.
 */
#include "entry/field.h"

#include "console/console.h"
#include "console/kybrd.h"

taken set_within(double v, double lo, double hi)
{
    // Zero is refused even inside the range, because 0.0 stands for "not set".
    if (v > hi || v == 0.0 || v < lo)
        return {0.0, false};
    return {v, true};
}

void ask(console& con, const char* text)
{
    clr_cmd_line(con);
    rev_printf(con, text);
    con.cputs(" ");
}

int dialog_key(console& con, const char* text)
{
    clr_kybrd(con);
    ask(con, text);
    const signed char ch = static_cast<signed char>(con.read_key());
    clr_cmd_line(con);
    return ch;
}

void put_at(console& con, int col, int row, const std::string& text)
{
    con.gotoxy(col, row);
    con.cputs(text);
}

void enter_num(state& st, console& con, const num_item& it)
{
    char entry[num_width + 1];
    ask(con, it.prompt);
    get_kybrd(con, entry, num_width);
    if (entry[0] == ' ') {
        beep(con);
        return;
    }
    const taken t = it.take(entry);
    // The assignment precedes the test on purpose of the rule: a refused entry replaces the old
    // value with the rule's 0.0, matching the blanked field.
    st.*it.var = t.v;
    if (t.ok) {
        put_at(con, it.col, it.row, fmt(it.format, t.v));
    } else {
        beep(con);
        put_at(con, it.col, it.row, std::string(static_cast<std::size_t>(it.width), ' '));
    }
}

void enter_text(console& con, const char* prompt, int width, int col, int row)
{
    char entry[45];   // the widest text item is 34, the satellite name
    // Leaves one byte for the terminator, so at most 44 characters are asked for.
    if (width > static_cast<int>(sizeof entry) - 1)
        width = static_cast<int>(sizeof entry) - 1;
    ask(con, prompt);
    get_kybrd(con, entry, static_cast<std::int16_t>(width));
    put_at(con, col, row, entry);
}
