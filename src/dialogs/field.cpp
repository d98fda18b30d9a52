#include "dialogs/field.h"

#include "console/console.h"
#include "console/keyboard.h"

bool nothing_entered(const std::string& entry)
{
    return entry.find_first_not_of(" \t") == std::string::npos;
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
    const int key = con.read_key();
    // A character beyond the dialog's keys (unicode_key and up) is no key of it.
    const signed char ch = key >= unicode_key ? static_cast<signed char>(-1) : static_cast<signed char>(key);
    clr_cmd_line(con);
    return ch;
}

void put_at(console& con, int col, int row, const std::string& text)
{
    con.gotoxy(col, row);
    con.cputs(text);
}

bool ask_number(console& con, const char* prompt, in id, double& out)
{
    ask(con, prompt);
    // An angle's sign convention stands to the right of its entry.
    if (const char* hint = sign_hint(id)) {
        const int col = con.wherex(), row = con.wherey();
        con.gotoxy(col + num_width + 2, row);
        con.cputs(hint);
        con.gotoxy(col, row);
    }
    const std::string entry = read_entry(con, num_width);
    const input_value v = nothing_entered(entry) ? input_value{} : read_input(id, entry);
    if (nothing_entered(entry) || !v.ok()) {
        beep(con);
        return false;
    }
    out = v.v;
    return true;
}

bool enter_num(state& st, console& con, const num_item& it)
{
    double v = 0.0;
    if (!ask_number(con, it.prompt, it.id, v))
        return false;
    it.var(st) = v;
    put_at(con, it.col, it.row, fmt(it.format, v));
    return true;
}

void enter_text(state& st, console& con, const text_item& it)
{
    ask(con, it.prompt);
    std::string& text = it.var(st);
    text = read_entry(con, it.width);
    if (nothing_entered(text))
        text.clear();
    // Width-aware: a wide character takes two cells, none is cut in half.
    con.gotoxy(it.col, it.row);
    con.scr().put_utf8(text, it.width);
}
