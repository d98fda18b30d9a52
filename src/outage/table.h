// The predicted sun outage table as values, with nothing drawn: the pointing
// data of the antenna and the eleven days around the day on which the sun's
// declination crosses the antenna's. calc_stat draws it on the main screen;
// anything else that wants the numbers (a report, a file) takes them here.
#pragma once

#include "astro/calendar.h"

#include <cstdint>

constexpr int table_rows = 11;   // screen rows 13 to 23
constexpr int row_width = 77;    // a row runs from column 3 to column 79
constexpr int time_width = 13;   // "  HH:MM:SS   "

// One day of the table.
struct table_row {
    std::int32_t solar_day;  // day number the row is computed for
    date_text date;          // that of solar_day - 1 (the rows shown are dated from their instants: outage/classic)
    double dec;              // the sun's declination, degrees
    double eqt;              // equation of time, minutes of time
    bool window;             // the sun's path crosses the antenna's window
    double strt_lha;         // hour angles of start, peak and end, degrees
    double peak_lha;         // (start and end 0 without a window)
    double end_lha;
    double strt_lmt;         // clock times, hours in (0, 24]; start and end
    double peak_lmt;         // are 0 on a row without a window
    double end_lmt;
    double dur_lmt;          // length of the window, hours; 0 without one
};

struct outage_table {
    bool complete;           // latitude, longitude, satellite and beam all set
    double ant_az;           // pointing data: azimuth, degrees
    double ant_elev;         // elevation, degrees
    double slant_r;          // slant range, km
    double ant_dec;          // declination of the pointing direction, degrees
    bool has_table;          // the start date is a date: the rows are filled
    std::int32_t start_day;  // day number of the start date, 0 for none
    table_row rows[table_rows];
};

// Pointing data and outage table of an antenna (latitude, longitude, both
// degrees, longitudes positive west, utc = UTC minus local time in hours,
// hpbw = beamwidth in degrees) for the season whose search begins on Julian
// Day Number start_day (20 February or 20 September of its year). A beam of
// 0.0 (no size) is not set; a start_day of 0 gives no table. 0 is a
// longitude and latitude like any other.
outage_table calc_table(double sat_lng, double ant_lat, double ant_lng, double utc,
                        double hpbw, std::int32_t start_day);

// The row of solar day `day` for the antenna and beam of calc_table, as
// calc_table makes it for each of its eleven days; for days before or after
// them too.
table_row calc_row(std::int32_t day, double sat_lng, double ant_lat, double ant_lng, double utc, double hpbw);

// The local clock time, in hours above 0 and at most 24, at which the sun
// stands at hour angle lha (degrees, positive west) on a day with equation
// of time eqt (minutes).
double clock_time(double lha, double ant_lng, double eqt, double utc);

