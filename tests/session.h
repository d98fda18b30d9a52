// A whole program run on the scripted terminal, for tests that read the
// screen model afterwards.
#pragma once

#include "console/console.h"
#include "console/script_term.h"
#include "command_line/heliotab.h"
#include "reports/options.h"
#include "reports/season_report.h"
#include "session/state.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// `s` filled up with blanks to n characters, as a screen row shows it.
inline std::string padded(std::string s, std::size_t n = 80)
{
    s.resize(n, ' ');
    return s;
}

// The options of a command line of these positional arguments alone, read
// as the command line reads them; a refused one throws.
inline options arguments_of(const std::vector<std::string>& args)
{
    std::vector<const char*> argv{"heliotab", "--"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    if (!p.error.empty())
        throw std::invalid_argument(p.error);
    return p.opt;
}

struct session {
    script_term term;
    console con{term};
    state st;
    int status = -1;       // the exit status once the program has quit
    bool quit = false;

    // Starts the program with these arguments and runs it until the script
    // ends or the program quits.
    void run(const std::vector<std::string>& args = {})
    {
        const options opt = arguments_of(args);
        try {
            status = ::run(st, con, opt);
            quit = true;
        } catch (const script_end&) {
        }
    }

    // The start-up screen of these arguments, the state preset by them.
    void start(const std::vector<std::string>& args = {})
    {
        preset(st, arguments_of(args));
        start_up(st, con);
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
