/*
 * Computes the clock time from the state's hour angle, stores it whole and split, then prints it.
 */
#include "outage/display_lmt.h"

#include "console/console.h"
#include "outage/table.h"
#include "session/state.h"

void display_lmt(state& st, console& con)
{
    st.lmt = clock_time(st.lha, st.ant_lng, st.eqt, st.utc);
    st.hrs = st.lmt;
    const hms h = split_hours(st.hrs);
    st.hh = h.hh;
    st.mm = h.mm;
    st.ss = h.ss;
    con.cputs(time_field(st.lmt).s);
}
