/*
 * Turns a typed year and season into the search start date held in the session state. Each pass of
 * the loop asks for both, and the date is written only once the season has been accepted too. A
 * refusal starts a new pass with the year, while an empty answer ends the loop.
 */
#include "entry/outage_data.h"

#include "console/console.h"
#include "console/kybrd.h"
#include "entry/field.h"
#include "outage/calc_stat.h"
#include "session/state.h"

#include <cctype>
#include <cstdio>
#include <string>

// The cast to unsigned char is needed because toupper is undefined for a negative char. 'f' with
// 1992 gives 09/20/1992.
bool season_date(char letter, int yr, char (&out)[25])
{
    int month;
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'S':
        month = 2;
        break;
    case 'F':
        month = 9;
        break;
    default:
        return false;
    }
    std::snprintf(out, sizeof out, "%02d/%02d/%04d", month, 20, yr);
    return true;
}

namespace {

// Nothing was entered: an empty entry, or one that starts with a blank.
bool left_empty(const std::string& entry) { return entry.empty() || entry[0] == ' '; }

} // namespace

void outage_data(state& st, console& con)
{
    for (;;) {
        clr_kybrd(con);
        ask(con, "ENTER year <1992>:");
        const std::string year = read_entry(con, num_width);
        if (left_empty(year)) {
            clr_outage(con);
            break;
        }
        const input_value yr = read_input(in::year, year);
        if (!yr.ok()) {
            beep(con);
            continue;
        }
        // Stored before the season is asked, so an empty season leaves the new year beside the old
        // start_date.
        st.yr = static_cast<int>(yr.v);
        clr_cmd_line(con);
        rev_printf(con, "ENTER <S>pring or <F>all of ");
        con.cprintf("%4.4s : ", year.c_str());
        const std::string season = read_entry(con, num_width);
        if (left_empty(season)) {
            clr_outage(con);
            break;
        }
        const input_value letter = read_input(in::season, season);
        // ok() is tested first, so the text is read only for an accepted season.
        if (letter.ok() && season_date(letter.text[0], st.yr, st.start_date))
            break;
        beep(con);
    }
    clr_cmd_line(con);
}
