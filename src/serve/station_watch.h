// The station file that the server serves, read again when it changes on
// disk: its size or its modification time differs from the last look,
// which is at most once a second. A file that has become unreadable or
// wrong leaves the last good dishes in service, with the reason beside
// them; the reason is logged once for each change of the file.
#pragma once

#include "schedule/schedule.h"
#include "schedule/station_file.h"
#include "serve/answer_cache.h"
#include "serve/feed_dates.h"
#include "serve/file_look.h"
#include "status/outcome.h"

#include <chrono>
#include <condition_variable>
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

class progress;

// Given the count of a computation's steps once it is known, the bar that
// counts them as they are done; null: they are not counted.
using step_bar = std::function<progress*(std::size_t steps)>;

// How the windows of a station's dishes are made.
struct station_planning {
    // The windows of `rows` (of the file named `name` in messages) from year
    // `from` to `to`, in the station schedule's order, calling `in_time`
    // all through, which stops the work by throwing past_deadline, and
    // counting the work's steps on the bar that `counted` gives (when it
    // is given). Empty: every dish by its sat_lng, by the precise model.
    std::function<station_schedule(const std::vector<dish_row>& rows, const std::string& name, int from, int to,
                                   const std::function<void()>& in_time, const step_bar& counted)>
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

// The kept years' windows, as made from the files at one time.
struct kept_windows {
    std::shared_ptr<const station_schedule> made;
    int from = 0, to = 0;
    std::string state;           // the planning's source_state they were made with
    std::time_t files_time = 0;  // the files' modification time then (station_snapshot::mtime)
    double seconds = 0.0;        // how long they took to make
};

// The windows that answer a request.
struct served_windows {
    std::shared_ptr<const station_schedule> made;
    // Made from the files as they were before their last change, at
    // `files_time`: served while the windows of the files as they are now
    // are being made.
    bool previous = false;
    std::time_t files_time = 0;
};

// How far the kept years' windows of the files as they are now are made.
struct making_progress {
    bool making = false;       // begun and not yet done
    std::size_t done = 0;      // steps done of `steps` (dish-seasons and satellite-months)
    std::size_t steps = 0;     // 0 until the work has counted them
    double seconds = 0.0;      // since the work began
    double last_took = 0.0;    // how long the last kept windows took to make; 0: none were
};

// One good reading of the file, and the windows made from it.
class station_snapshot {
public:
    // `before`: the last kept windows of the files before this reading,
    // served while this reading's are made; null when there are none.
    // `log`, when given, is told when the kept years are made, and in what time.
    station_snapshot(std::vector<dish_row> rows, std::time_t mtime, dish_clock clock, station_planning planning = {},
                     std::string name = {}, std::shared_ptr<const kept_windows> before = nullptr,
                     std::FILE* log = nullptr);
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
    // reads besides it (its source_state).
    // The planning's kept years, of every dish, are made in the background
    // once for each such change (begin_kept), however long that takes. A
    // request for them while they are being made is served the kept
    // windows of the files before (marked previous), or without those
    // waits until its deadline.
    // Throws what the model throws, and past_deadline when `deadline`
    // passes before the windows are made (nothing is kept then, but of the
    // kept years, which go on being made).
    // With `dish` (a dish of the rows), the windows of that dish alone:
    // taken from the station's kept windows when those are made and say
    // nothing of the dish but its windows, else computed for it alone.
    served_windows windows(int from, int to,
                           std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max(),
                           const std::string& dish = {}) const;

    // Whether from..to are the kept years, made whatever the time they take.
    bool is_kept(int from, int to) const;

    // Begins making the kept years for the files as they are now, unless
    // that is begun: the server calls it at the start and after every
    // change, so that no request has to. Nothing without kept years, or
    // when the rows are refused.
    void begin_kept() const;

    // How far the kept years of the files as they are now are made.
    making_progress making() const;

    // Waits until the kept years of the files as they are now are made (or
    // have failed), or `until`; whether they are. False when they are not
    // begun.
    bool wait_kept(std::chrono::steady_clock::time_point until) const;

    // The last kept windows made, from these rows or the reading before;
    // null when none are.
    std::shared_ptr<const kept_windows> last_kept() const;

private:
    // By the years, the source's state and the dish (empty: every dish).
    using key = std::tuple<int, int, std::string, std::string>;
    // Windows being made, or made.
    struct work {
        std::shared_future<std::shared_ptr<const station_schedule>> made;
        std::atomic<bool> stop{false};
        std::thread maker;   // the background's, for the kept years
        std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
        std::mutex counting;              // over bar and steps
        std::unique_ptr<progress> bar;    // counts the steps, once their count is known
        std::size_t steps = 0;
        ~work();
        bool ready() const;
    };
    station_schedule make(int from, int to, const std::string& dish, const std::function<void()>& in_time,
                          const step_bar& counted = {}) const;
    // The kept years' work of `k`, begun unless it is; mutex_ held.
    std::shared_ptr<work> kept_work(const key& k) const;
    key kept_key() const;
    // The windows of `dish` alone, from the kept windows `whole`; null when
    // they cannot be told apart there.
    std::shared_ptr<const station_schedule> dish_of(const station_schedule& whole, const std::string& dish) const;

    std::vector<dish_row> rows_;
    std::time_t mtime_;
    dish_clock clock_;
    station_planning planning_;
    std::string name_;
    std::string refused_;
    std::FILE* log_;
    mutable std::mutex mutex_;
    mutable std::map<key, std::shared_ptr<work>> made_;   // ranges made by requests
    mutable key kept_key_;
    mutable std::shared_ptr<work> kept_;                  // the kept years' of kept_key_
    mutable std::vector<std::shared_ptr<work>> retired_;  // kept years' of an earlier state, stopping
    mutable std::shared_ptr<const kept_windows> latest_;  // the last kept windows made
    mutable const work* latest_by_ = nullptr;             // by which work; null: by the reading before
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

    // From now until the watch ends: looks at the files every second and
    // begins making the kept years of each new reading of them at once
    // (station_snapshot::begin_kept), rather than at the first request;
    // `made`, when given, is called (on the same thread) once each time
    // they are made.
    void keep_making(std::function<void()> made = {});
    ~station_watch();

    // The file's name as the messages give it.
    const std::string& shown_name() const { return shown_; }

    // The dates of the station's feeds, kept through every reading.
    feed_dates& feeds() { return feeds_; }

    // The bodies of the answers made from the station's windows.
    answer_cache& answers() { return answers_; }

private:
    // Reads the file: the new snapshot, or why it cannot be read. `before`
    // is the snapshot it replaces (null at the first reading).
    outcome<std::shared_ptr<const station_snapshot>> load(const file_look& l, const station_snapshot* before) const;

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
    answer_cache answers_;
    // keep_making's thread, told to end by `ending_`.
    std::thread keeper_;
    std::mutex keeper_mutex_;
    std::condition_variable keeper_wake_;
    bool ending_ = false;
    bool keeping_ = false;
};
