// Local clock time of an hour angle, as a field of the outage table.
#pragma once

struct state;
class console;

// Turns st.lha (with st.ant_lng, st.eqt and st.utc) into the local clock
// time st.lmt and prints it at the cursor as "  HH:MM:SS   ".
void display_lmt(state& st, console& con);
