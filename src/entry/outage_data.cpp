#include "entry/outage_data.h"

#include "console/console.h"
#include "console/kybrd.h"
#include "entry/field.h"
#include "outage/calc_stat.h"
#include "base/number.h"
#include "session/state.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

int year_of(const char* entry)
{
    const double v = std::trunc(str_to_num(entry));
    if (v < static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v > static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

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

void outage_data(state& st, console& con)
{
    char year[num_width + 2];
    char tx_yr[num_width + 2];
    for (;;) {
        clr_kybrd(con);
        ask(con, "ENTER year <1992>:");
        get_kybrd(con, year, num_width);
        if (year[0] == ' ') {
            clr_outage(con);
            break;
        }
        st.yr = year_of(year);
        if (st.yr < first_yr || st.yr > last_yr) {
            beep(con);
            continue;
        }
        clr_cmd_line(con);
        rev_printf(con, "ENTER <S>pring or <F>all of ");
        con.cprintf("%4.4s : ", year);
        get_kybrd(con, tx_yr, num_width);
        if (tx_yr[0] == ' ') {
            clr_outage(con);
            break;
        }
        if (season_date(tx_yr[0], st.yr, st.start_date))
            break;
        beep(con);
    }
    clr_cmd_line(con);
}
