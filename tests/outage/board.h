// A state and a console on the scripted terminal with the main screen's
// frame drawn, for tests that run calc_stat and read the screen model.
#pragma once

#include "console/console.h"
#include "console/script_term.h"
#include "command_line/heliotab.h"
#include "session/state.h"

#include <cstdio>
#include <string>

// The inputs of one run.
struct station {
    double sat_lng, ant_lat, ant_lng, utc, size;
    int month, year;   // start of the season; month 0: no season chosen
};

// The reference station: the satellite at 87.0 W, the antenna at 41.07 N,
// 76.2858 W, five hours behind UTC, a 3 m dish, the spring of 1992.
constexpr station reference{87.0, 41.07, 76.2858, 5.0, 3.0, 2, 1992};

struct board {
    script_term term;
    console con{term};
    state st;

    explicit board(const station& s)
    {
        // A station of 0.0 stands for one not yet given.
        const auto given = [](double v) { return v != 0.0 ? std::optional<double>(v) : std::nullopt; };
        st.given.satellite.longitude = given(s.sat_lng);
        st.given.dish.lat = given(s.ant_lat);
        st.given.dish.lng = given(s.ant_lng);
        st.given.dish.utc = s.utc;
        st.given.dish.size = given(s.size);
        if (s.month != 0) {
            st.given.period.season = s.month <= 6 ? season_half::spring : season_half::fall;
            st.given.period.year = s.year;
        }
        for (int r = 0; r < 22; ++r) {
            con.gotoxy(1, 3 + r);
            con.cputs(frame_rows[r]);
        }
    }

    // Every cell of the screen set to ch.
    void fill(char ch)
    {
        con.gotoxy(1, 1);
        con.cputs(std::string(scrn_cells, ch));
    }

    std::string row(int r, int from = 1, int to = scrn_cols) const { return con.scr().row_text(r, from, to); }
};
