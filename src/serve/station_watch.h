// The station file that the server serves, read again when it changes on
// disk: its size or its modification time differs from the last look,
// which is at most once a second. A file that has become unreadable or
// wrong leaves the last good dishes in service, with the reason beside
// them; the reason is logged once for each change of the file.
#pragma once

#include "schedule/schedule.h"
#include "schedule/station_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// One good reading of the file, and the windows made from it.
class station_snapshot {
public:
    station_snapshot(std::vector<dish_row> rows, std::time_t mtime, dish_clock clock)
        : rows_(std::move(rows)), mtime_(mtime), clock_(std::move(clock))
    {
    }

    const std::vector<dish_row>& rows() const { return rows_; }
    // When the file read was last modified, UTC seconds since 1970.
    std::time_t mtime() const { return mtime_; }
    const dish_row* dish(const std::string& name) const;

    // Every window of every dish from year `from` to `to` (at most ten
    // years), by the precise model, as the station schedule makes them. The
    // last few ranges asked for are kept, so that the feed and the page
    // cost one computation per change of the file. Throws what the model
    // throws.
    std::shared_ptr<const station_schedule> windows(int from, int to) const;

private:
    std::vector<dish_row> rows_;
    std::time_t mtime_;
    dish_clock clock_;
    mutable std::mutex mutex_;
    mutable std::map<std::pair<int, int>, std::shared_ptr<const station_schedule>> made_;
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
    // gives each dish its clock; `log`
    // receives each problem as one line. Throws std::runtime_error with
    // the message when the first reading fails: there is nothing to serve.
    station_watch(std::string path, std::string shown, zone_check check, dish_clock clock, std::FILE* log);

    // The station as of `now`: looks at the file again when a second has
    // passed since the last look.
    station_view current(clock::time_point now = clock::now());

    // The file's name as the messages give it.
    const std::string& name() const { return shown_; }

private:
    struct look {
        bool ok = false;
        std::time_t mtime = 0;
        long mtime_ns = 0;
        long long size = -1;
    };
    look stat_file() const;
    // Reads the file: the new snapshot, or the reason it cannot be.
    std::shared_ptr<const station_snapshot> read(const look& l, std::string& problem) const;

    std::string path_, shown_;
    zone_check check_;
    dish_clock clock_;
    std::FILE* log_;
    std::mutex mutex_;
    clock::time_point looked_;
    look seen_;
    station_view view_;
};
