// The real terminal, through ncursesw. This unit is the only one that talks
// to curses: it presents the screen model, turns the terminal's keys into
// PC key codes, rings the bell and puts the terminal back on every way out.
//
// A bell rings when the program next looks for a key (or ends), not when it
// is asked for: a prompt throws away the keys typed ahead of it before
// looking, so a key typed once the bell is heard is always read. A key typed
// while the size notice shows is dropped, with the bell.
#pragma once

#include "console/terminal.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class curses_term : public terminal {
public:
    // Takes over the terminal on standard input and output, with flow
    // control and the CR/LF translation of input off until finish(). Ends
    // the run (run_ended, an input refused), with a message of one line and
    // before anything is written, when the terminal type is unknown to
    // curses or cannot address the cursor (TERM=dumb).
    curses_term();
    ~curses_term() override;
    curses_term(const curses_term&) = delete;
    curses_term& operator=(const curses_term&) = delete;

    void present(const screen& s) override;
    bool key_waiting() override;
    int read_key(const screen& s) override;
    void bell() override;
    sys_date today() override;
    void pause(const screen& s, int ms) override;

    // Gives the terminal back; safe to call more than once.
    void finish();

private:
    // Reads one key from curses into pending_, waiting at most `ms`
    // milliseconds (-1: as long as it takes). False when none came.
    bool fetch(int ms);
    void check_signals();
    // Rings the bells asked for since the last look for a key.
    void ring_due();

    std::deque<int> pending_;
    const screen* shown_ = nullptr;   // the model last presented, drawn again on a resize
    int bells_due_ = 0;
    bool active_ = false;
    bool utf8_ = true;   // the locale's characters are UTF-8: show every glyph
};

// The PC key codes of one key as curses reports it: `is_key` when get_wch
// returned KEY_CODE_YES, `wch` the code. Enter is CR (13), as the keypad
// Enter is; Ctrl-J stays LF (10). Writes one or two codes into `out`
// (0 and a scan code for a key without a character) and returns how many;
// 0 for a key the program has no code for.
int pc_keys(bool is_key, unsigned wch, int out[2]);

// The glyph of a code page 437 byte in a terminal whose locale is not UTF-8,
// as a curses character: ASCII as itself, the shades, arrows and lines from
// the terminal's line-drawing set, '?' for the rest (a chtype).
unsigned long narrow_glyph(std::uint8_t b);

// The notice shown instead of the screen while the terminal, `cols` by
// `rows` characters, is smaller than 80x25: the size needed, this one's,
// and that Ctrl-C quits, in lines of at most `cols` characters broken at
// blanks (a word longer than a line is cut).
std::vector<std::string> size_notice(int cols, int rows);

// True when standard input and output are both terminals.
bool have_terminal();
