// The console: the one screen model of the program and the terminal that
// presents it. Every routine that draws or reads keys is given this object.
#pragma once

#include "text/format.h"
#include "console/screen.h"
#include "console/terminal.h"

#include <string>

class console {
public:
    explicit console(terminal& t) : term_(t) {}
    console(const console&) = delete;
    console& operator=(const console&) = delete;

    screen& scr() { return scr_; }
    const screen& scr() const { return scr_; }

    void gotoxy(int col, int row) { scr_.gotoxy(col, row); }
    int wherex() const { return scr_.wherex(); }
    int wherey() const { return scr_.wherey(); }
    void textattr(std::uint8_t a) { scr_.textattr(a); }
    void clrscr() { scr_.clrscr(); }
    void clreol() { scr_.clreol(); }

    // Attributed output, and plain output (the cell keeps its attribute).
    // A bell character in either rings the terminal's bell.
    void cputs(std::string_view text);
    void plain(std::string_view text);
    // Attributed output of a printf format, at most one screen's worth.
    void cprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    bool key_waiting() { return term_.key_waiting(); }
    int read_key() { return term_.read_key(scr_); }
    sys_date today() { return term_.today(); }
    void pause(int ms) { term_.pause(scr_, ms); }

    // The one screen save area (push_scrn and pop_scrn).
    scrn_image_t scrn_buff{};
    screen::glyph_cells glyph_buff{};

private:
    void ring();

    screen scr_;
    terminal& term_;
};

// Saves the whole screen, characters and attributes, into the console's one
// save area (a second save overwrites the first).
void push_scrn(console& con);
// Copies the save area back onto the screen; the area keeps its contents.
// Cursor, cursor shape and text attribute are left as they are.
void pop_scrn(console& con);

