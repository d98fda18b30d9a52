#include "outage/calc_stat.h"

#include "console/console.h"
#include "outage/table.h"
#include "base/state.h"

#include <string>

namespace {

constexpr int point_row = 8;
constexpr int first_row = 13;
constexpr int row_col = 3;

// The four pointing fields of row 8: column and width.
struct field {
    int col, width;
};
constexpr field az_field{11, 7}, elev_field{30, 7}, range_field{52, 9}, dec_field{68, 10};

void blank(console& con, int col, int row, int width)
{
    con.gotoxy(col, row);
    con.cputs(std::string(static_cast<std::size_t>(width), ' '));
}

// The working values of the state as the last row of the table leaves them.
void keep_results(state& st, const outage_table& t)
{
    st.jul_days = t.rows[0].solar_day;
    const table_row& r = t.rows[table_rows - 1];
    st.dec = r.dec;
    st.eqt = r.eqt;
    st.ptr_date_string = r.date;
    st.lha = r.window ? r.end_lha : r.peak_lha;
    st.lmt = r.window ? r.end_lmt : r.peak_lmt;
    st.strt_lmt = r.strt_lmt;
    st.end_lmt = r.end_lmt;
    st.dur_lmt = r.dur_lmt;
    st.hrs = r.dur_lmt;
    const hms h = split_hours(r.dur_lmt);
    st.hh = h.hh;
    st.mm = h.mm;
    st.ss = h.ss;
}

} // namespace

void calc_stat(state& st, console& con)
{
    const outage_table t = calc_table(st.sat_lng, st.ant_lat, st.ant_lng, st.utc, st.hpbw, st.start_date);
    if (!t.complete) {
        clr_sat_data(con);
        clr_outage(con);
        return;
    }

    st.ant_az = t.ant_az;
    st.ant_elev = t.ant_elev;
    st.slant_r = t.slant_r;
    st.ant_dec = t.ant_dec;
    con.gotoxy(az_field.col, point_row);
    con.cputs(fixed(t.ant_az, 7, 2));
    con.gotoxy(elev_field.col, point_row);
    con.cputs(fixed(t.ant_elev, 7, 2));
    con.gotoxy(range_field.col, point_row);
    con.cputs(fixed(t.slant_r, 9, 1));
    con.gotoxy(dec_field.col, point_row);
    con.cputs(fixed(t.ant_dec, 10, 6));

    st.jul_days = t.start_day;
    if (!t.has_table)
        return;   // no season yet: the rows stay as they are

    for (int i = 0; i < table_rows; ++i) {
        con.gotoxy(row_col, first_row + i);
        con.cputs(format_row(t.rows[i]).s);
    }
    keep_results(st, t);
}

void clr_sat_data(console& con)
{
    for (const field& f : {az_field, elev_field, range_field, dec_field})
        blank(con, f.col, point_row, f.width);
}

void clr_outage(console& con)
{
    // Columns 3 to 76; 77 to 79 of a drawn row are blank anyway.
    for (int i = 0; i < table_rows; ++i)
        blank(con, row_col, first_row + i, 74);
}
