// The sun transits of a station's dishes that track moving satellites, as
// rows of its schedule: searched a month at a time for every satellite
// (each satellite once for all its dishes, transit/station_transits), and
// given out in the schedule's order (by start, then dish name) as they are
// asked for. What is held is the month's transits, not the run's.
#pragma once

#include "schedule/schedule.h"
#include "schedule/station_file.h"
#include "transit/station_transits.h"

#include <functional>
#include <string>
#include <vector>

// A dish tracking a satellite: the row of the station file (its name as
// the satellite's), the satellite it tracks (an index into the run's
// satellites) and its query over the whole run.
struct tracked_dish {
    dish_row dish;
    std::size_t satellite = 0;
    transit_query q;
    // false: the dish is only screened with the others of its satellite
    // (a piece of a run that the others' rows are not in), and has no rows.
    bool wanted = true;
};

// The steps a bar counts for `satellites` searched over [from, to]: a
// satellite a month.
std::size_t transit_steps(std::size_t satellites, utc_time from, utc_time to);

class transit_rows {
public:
    // The transits of `dishes`, each widened by `pad` seconds on both sides,
    // as the seasons' windows are; each dish's clock from `clock`. The bar,
    // when given, counts a step a satellite a month (transit_steps). `check` is
    // the searches' (find_fleet_transits): what it throws comes out of
    // write_until().
    // `sats` and `dishes` are used where they are, and must last as long.
    transit_rows(const std::vector<satellite_fn>& sats, const std::vector<tracked_dish>& dishes, double pad,
                 const dish_clock& clock, progress* bar = nullptr, search_check check = {});

    // Gives `put` the row of every transit not yet given whose widened
    // start comes before t, in order, searching the months it needs.
    void write_until(utc_time t, const row_sink& put);


    // One line for each satellite that failed (its transits end there), in
    // the dishes' order, once the rows have all been given.
    const std::vector<std::string>& warnings() const { return warnings_; }

    // What the rows' ages were (age_watch: rows too far from their
    // elements are not given), once every row has been given, for a run
    // asked to go on to `asked_to`: added to `out`, in the dishes' order.
    void age_warnings(std::vector<std::string>& out, utc_time asked_to) const;

private:
    struct held {
        transit t;
        std::size_t dish;    // of dishes_
        std::size_t seq;     // the order it was found in, for ties
    };
    void search_month();

    const std::vector<satellite_fn>& sats_;
    const std::vector<tracked_dish>& dishes_;
    double pad_;
    progress* bar_;
    search_check check_;
    std::vector<offset_fn> clocks_;                  // a row of the station file's
    std::vector<std::size_t> clock_at_;              // each dish's, in clocks_
    std::vector<std::vector<std::size_t>> of_sat_;   // each satellite's dishes
    std::vector<age_watch> ages_;                    // each dish's
    std::vector<bool> ended_;                        // its satellite failed
    std::vector<std::string> failures_;              // how, a dish
    utc_time from_ = 0.0, to_ = 0.0, next_ = 0.0;    // the run, and the next month to search
    std::vector<held> pending_;                      // found, in order, from given_ not yet given
    std::size_t given_ = 0;
    std::size_t seq_ = 0;
    std::vector<std::string> warnings_;
};
