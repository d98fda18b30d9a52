/*
 * Asks for a year and then a season in one loop, and stores the pair in st.given.period only when
 * both are accepted. A refusal at either prompt starts again at the year, while an empty entry
 * ends the loop with false.
 */
#include "dialogs/outage_dialog.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "dialogs/field.h"
#include "session/state.h"

#include <cctype>
#include <string>

namespace {

// Nothing was entered: an empty entry, or one that starts with a blank.
bool left_empty(const std::string& entry) { return entry.empty() || entry[0] == ' '; }

} // namespace

bool outage_dialog(state& st, console& con)
{
    bool given = false;
    for (;;) {
        clr_kybrd(con);
        ask(con, "ENTER year <1992>:");
        const std::string year = read_entry(con, num_width);
        if (left_empty(year))
            break;
        const input_value yr = read_input(in::year, year);
        if (!yr.ok()) {
            beep(con);
            continue;
        }
        st.yr = static_cast<int>(yr.v);
        clr_cmd_line(con);
        rev_printf(con, "ENTER <S>pring or <F>all of ");
        con.cprintf("%4.4s : ", year.c_str());
        const std::string season = read_entry(con, num_width);
        if (left_empty(season))
            break;
        const input_value letter = read_input(in::season, season);
        // The letter's case is dropped before season_of sees it. The cast to unsigned char is
        // needed because toupper is undefined for negative char values.
        const season_half half =
            letter.ok() ? season_of(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter.text[0])))))
                        : season_half::none;
        if (half != season_half::none) {
            // Season and year are written together, so an abandoned dialog cannot leave a new year
            // beside an old season here.
            st.given.period.season = half;
            st.given.period.year = st.yr;
            given = true;
            break;
        }
        beep(con);
    }
    clr_cmd_line(con);
    return given;
}
