// The station file that the server serves, read again when it changes on
// disk: its size or its modification time differs from the last look,
// which is at most once a second. A file that has become unreadable or
// wrong leaves the last good dishes in service, with the reason beside
// them; the reason is logged once for each change of the file.
#pragma once

#include "schedule/schedule.h"
#include "schedule/station_file.h"
#include "serve/feed_dates.h"
#include "serve/file_look.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <thread>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The work of a request ran past its time limit and was stopped.
struct past_deadline : std::runtime_error {
    past_deadline() : std::runtime_error("past the request's time limit") {}
};

// How the windows of a station's dishes are made.
struct station_planning {
    // The windows of `rows` (of the file named `name` in messages) from year
    // `from` to `to`, in the station schedule's order, calling `in_time`
    // all through, which stops the work by throwing past_deadline. Empty:
    // every dish by its sat_lng, by the precise model.
    std::function<station_schedule(const std::vector<dish_row>& rows, const std::string& name, int from, int to,
                                   const std::function<void()>& in_time)>
        windows;
    // The years whose windows are made for every change of the files, in
    // the background and whatever time they take, to serve every request
    // for them from (the years a request gives by default). Empty: none;
    // every range is made by the request that asks for it, within its limit.
    std::function<std::pair<int, int>()> kept_years;
    // Why the windows of `rows` cannot be made at all (a dish names a
    // satellite and no element file is served); empty when they can.
    std::function<std::string(const std::vector<dish_row>& rows, const std::string& name)> refused;
    // What else the windows are made from (the element file): a token that
    // changes whenever it changes, and when it last did (UTC seconds since
    // 1970, 0 when unknown). Empty: nothing else.
    std::function<std::string()> source_state;
    std::function<std::time_t()> modified;
};

// One good reading of the file, and the windows made from it.
class station_snapshot {
public:
    station_snapshot(std::vector<dish_row> rows, std::time_t mtime, dish_clock clock, station_planning planning = {},
                     std::string name = {});
    // Stops the windows still being made, and waits for them to stop.
    ~station_snapshot();
    station_snapshot(const station_snapshot&) = delete;
    station_snapshot& operator=(const station_snapshot&) = delete;

    const std::vector<dish_row>& rows() const { return rows_; }
    // When what the windows are made from was last modified, UTC seconds
    // since 1970: the station file, or the element file when it is newer.
    std::time_t mtime() const
    {
        const std::time_t other = planning_.modified ? planning_.modified() : 0;
        return other > mtime_ ? other : mtime_;
    }
    const dish_row* dish(const std::string& name) const;
    // Why no windows are made from these rows; empty when they are.
    const std::string& refused() const { return refused_; }

    // Every window of every dish from year `from` to `to` (at most ten
    // years), as the planning makes them (or the station schedule, by the
    // precise model); refused() as the error when it is not empty. The
    // last few ranges asked for are kept, so that the feed and the page
    // cost one computation per change of the file or of what the planning
    // reads besides it (its source_state). The planning's kept years, of
    // every dish, are made in the background from the first request for
    // them, once for each such change, however long that takes; a request
    // for them waits until its deadline. Throws what the model throws, and past_deadline when
    // `deadline` passes before the windows are made (nothing is kept then,
    // but of the kept years, which go on being made).
    // With `dish` (a dish of the rows), the windows of that dish alone,
    // computed for it alone.
    std::shared_ptr<const station_schedule>
    windows(int from, int to, std::chrono::steady_clock::time_point deadline =
                                  std::chrono::steady_clock::time_point::max(),
            const std::string& dish = {}) const;

    // Whether from..to are the kept years, made whatever the time they take.
    bool is_kept(int from, int to) const;

private:
    // By the years, the source's state and the dish (empty: every dish).
    using key = std::tuple<int, int, std::string, std::string>;
    // Windows being made, or made.
    struct work {
        std::shared_future<std::shared_ptr<const station_schedule>> made;
        std::atomic<bool> stop{false};
        std::thread maker;   // the background's, for the kept years
    };
    station_schedule make(int from, int to, const std::string& dish, const std::function<void()>& in_time) const;
    // Begins making the kept years of `k` in the background; mutex_ held.
    std::shared_ptr<work> begin_kept(const key& k) const;

    std::vector<dish_row> rows_;
    std::time_t mtime_;
    dish_clock clock_;
    station_planning planning_;
    std::string name_;
    std::string refused_;
    mutable std::mutex mutex_;
    mutable std::map<key, std::shared_ptr<work>> made_;
};

// What a request sees of the station.
struct station_view {
    std::shared_ptr<const station_snapshot> good;  // never null once the watch is made
    std::string problem;                           // why the file on disk is not served; empty when it is
};

class station_watch {
public:
    using clock = std::chrono::steady_clock;

    // Reads the file at `path`; its messages name it `shown` (the file's
    // own name, never its folder). `check` checks the zone names, `clock`
    // gives each dish its clock, `planning` makes the windows; `log`
    // receives each problem as one line. Throws std::runtime_error with
    // the message when the first reading fails: there is nothing to serve.
    // Rows whose windows the planning refuses are served (the dishes), with
    // the refusal as the problem.
    station_watch(std::string path, std::string shown, zone_check check, dish_clock clock, std::FILE* log,
                  station_planning planning = {});

    // The station as of `now`: looks at the file again when a second has
    // passed since the last look.
    station_view current(clock::time_point now = clock::now());

    // Makes the next current() read the file again, changed or not, however
    // soon it comes.
    void reread();

    // The file's name as the messages give it.
    const std::string& shown_name() const { return shown_; }

    // The dates of the station's feeds, kept through every reading.
    feed_dates& feeds() { return feeds_; }

private:
    // Reads the file: the new snapshot, or the reason it cannot be.
    std::shared_ptr<const station_snapshot> load(const file_look& l, std::string& problem) const;

    std::string path_, shown_;
    zone_check check_;
    dish_clock clock_;
    station_planning planning_;
    std::FILE* log_;
    std::mutex mutex_;
    clock::time_point looked_;
    file_look seen_;
    station_view view_;
    feed_dates feeds_;
};
