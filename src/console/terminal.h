// What the program needs of a terminal: show the screen model, deliver keys
// as PC key codes, ring the bell, tell the date, and pause. The real one is
// curses_term; tests use script_term.
#pragma once

class screen;

struct sys_date {
    int year;    // the full year, e.g. 1992
    int month;   // 1 to 12
    int day;     // 1 to 31
};

class terminal {
public:
    virtual ~terminal() = default;
    // Show the model as it stands now.
    virtual void present(const screen& s) = 0;
    // True when a key code can be read at once.
    virtual bool key_waiting() = 0;
    // One key code, waiting for one if none is waiting: 0 to 255, or a
    // character without a code page 437 byte as unicode_key (console/keyboard.h)
    // plus its code point. A key without a character code gives 0, then its
    // PC scan code on the next read.
    virtual int read_key(const screen& s) = 0;
    virtual void bell() = 0;
    virtual sys_date today() = 0;
    // Leave what is on the screen for about this long, or until a key is
    // typed; the key stays to be read.
    virtual void pause(const screen& s, int ms) = 0;
};
