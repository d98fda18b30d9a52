// A whole program run on the scripted terminal, for tests that read the
// screen model afterwards.
#pragma once

#include "console/console.h"
#include "console/script_term.h"
#include "command_line/heliotab.h"
#include "session/state.h"

#include <initializer_list>
#include <string>
#include <vector>

// `s` filled up with blanks to n characters, as a screen row shows it.
inline std::string padded(std::string s, std::size_t n = 80)
{
    s.resize(n, ' ');
    return s;
}

struct session {
    script_term term;
    console con{term};
    state st;
    int status = -1;       // the exit status once the program has quit
    bool quit = false;

    // Starts the program with these arguments and runs it until the script
    // ends or the program quits.
    void run(std::vector<std::string> args = {})
    {
        std::vector<const char*> argv{"heliotab"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        try {
            status = ::run(st, con, static_cast<int>(argv.size()), argv.data());
            quit = true;
        } catch (const script_end&) {
        }
    }

    // Goes on with the keys added to the script since. Only for a run whose
    // script ended at the main prompt: the cycle starts again from there.
    void resume()
    {
        try {
            status = command_cycle(st, con);
            quit = true;
        } catch (const script_end&) {
        }
    }

    std::string row(int r, int from = 1, int to = 80) const { return con.scr().row_text(r, from, to); }
    int bells() const { return term.bells(); }
};
