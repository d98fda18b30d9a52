// heliotab: sun outage predictions for satellite receiving stations.
#include "console/console.h"
#include "console/curses_term.h"
#include "shell/heliotab.h"
#include "shell/state.h"

#include <clocale>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // Only the character type follows the user's locale, so that the
    // terminal's glyphs are right; numbers are always read and written with
    // a decimal point.
    std::setlocale(LC_CTYPE, "");
    if (!have_terminal()) {
        std::fputs("heliotab: needs an interactive terminal of at least 80x25; "
                   "run it from a terminal window\n", stderr);
        return 2;
    }
    try {
        curses_term term;
        console con(term);
        state st;
        int status = run(st, con, argc, argv);
        term.present(con.scr());
        term.finish();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "heliotab: %s\n", e.what());
        return 2;
    }
}
