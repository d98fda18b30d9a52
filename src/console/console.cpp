/*
 * Passes text to the screen model and rings the terminal for the bells found in it; also saves and
 * restores the screen's cells.
 */
#include "console/console.h"


void console::ring()
{
    // The model is presented before each bell, so the terminal already shows the text that goes
    // with it.
    for (int n = scr_.take_bells(); n > 0; --n) {
        term_.present(scr_);
        term_.bell();
    }
}

void console::cputs(std::string_view text)
{
    scr_.cputs(text);
    ring();
}

void console::plain(std::string_view text)
{
    scr_.plain(text);
    ring();
}

void console::cprintf(const char* f, ...)
{
    va_list ap;
    va_start(ap, f);
    std::string s = vfmt(f, ap);
    va_end(ap);
    cputs(s);
}

void push_scrn(console& con)
{
    // The output window of this console is always the whole screen.
    con.scr().copy_out(con.scrn_buff);
    con.glyph_buff = con.scr().glyphs();
}

void pop_scrn(console& con)
{
    con.scr().copy_in(con.scrn_buff);
    con.scr().set_glyphs(con.glyph_buff);
}
