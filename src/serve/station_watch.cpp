#include "serve/station_watch.h"

#include "base/in_file.h"

#include <stdexcept>

namespace {

// How many ranges of years a snapshot keeps the windows of.
constexpr std::size_t ranges_kept = 8;

} // namespace

const dish_row* station_snapshot::dish(const std::string& name) const
{
    for (const dish_row& d : rows_)
        if (d.dish == name)
            return &d;
    return nullptr;
}

std::shared_ptr<const station_schedule> station_snapshot::windows(int from, int to,
                                                                  std::chrono::steady_clock::time_point deadline,
                                                                  const std::string& dish) const
{
    if (!refused_.empty()) {
        station_schedule none;
        none.error = refused_;
        return std::make_shared<const station_schedule>(std::move(none));
    }
    const auto key =
        std::make_tuple(from, to, planning_.source_state ? planning_.source_state() : std::string(), dish);
    {
        std::lock_guard lock(mutex_);
        if (auto it = made_.find(key); it != made_.end())
            return it->second;
    }
    std::vector<dish_row> one;
    if (!dish.empty())
        if (const dish_row* d = this->dish(dish))
            one.push_back(*d);
    const std::vector<dish_row>& rows = dish.empty() ? rows_ : one;
    std::shared_ptr<const station_schedule> made;
    if (planning_.windows) {
        made = std::make_shared<const station_schedule>(planning_.windows(rows, name_, from, to, deadline));
    } else {
        schedule_params p;
        p.from = from;
        p.to = to;
        p.model = model_kind::precise;
        // Each dish-season looks at the clock first: past the deadline the
        // schedule stops as soon as its threads have.
        const predict_fn predict = [deadline](const season_query& q) {
            if (std::chrono::steady_clock::now() > deadline)
                throw past_deadline();
            return predict_season(q);
        };
        made = std::make_shared<const station_schedule>(make_schedule(rows, p, predict, clock_));
    }
    std::lock_guard lock(mutex_);
    if (made_.size() >= ranges_kept)
        made_.erase(made_.begin());
    return made_.emplace(key, made).first->second;
}

station_watch::station_watch(std::string path, std::string shown, zone_check check, dish_clock clock,
                             std::FILE* log, station_planning planning)
    : path_(std::move(path)), shown_(std::move(shown)), check_(std::move(check)), clock_(std::move(clock)),
      planning_(std::move(planning)), log_(log)
{
    seen_ = look_of_file(path_);
    std::string problem;
    view_.good = load(seen_, problem);
    if (!view_.good)
        throw std::runtime_error(problem);
    view_.problem = view_.good->refused();
    if (!view_.problem.empty()) {
        std::fprintf(log_, "heliotab serve: %s\n", view_.problem.c_str());
        std::fflush(log_);
    }
    looked_ = clock::now();
}

std::shared_ptr<const station_snapshot> station_watch::load(const file_look& l, std::string& problem) const
{
    const read_result got = read_bounded(path_);
    if (!got.ok()) {
        problem = shown_ + ": cannot be read: " + got.why + "; " +
                  (got.failure == read_failure::cannot_open ? "check that the station file is there and readable"
                                                            : read_advice(got.failure, "station file", path_));
        return nullptr;
    }
    station_list list = parse_station(got.text, shown_, check_);
    if (!list.ok()) {
        problem = list.error;
        return nullptr;
    }
    return std::make_shared<const station_snapshot>(std::move(list.rows), l.mtime, clock_, planning_, shown_);
}

station_view station_watch::current(clock::time_point now)
{
    std::lock_guard lock(mutex_);
    if (looked_ != clock::time_point::min() && now - looked_ < std::chrono::seconds(1))
        return view_;
    looked_ = now;
    const file_look l = look_of_file(path_);
    if (l == seen_)
        return view_;
    seen_ = l;
    std::string problem;
    if (auto fresh = load(l, problem)) {
        view_.good = std::move(fresh);
        view_.problem = view_.good->refused();
        std::fprintf(log_, "heliotab serve: %s: read again, %zu dishes\n", shown_.c_str(),
                     view_.good->rows().size());
        if (!view_.problem.empty())
            std::fprintf(log_, "heliotab serve: %s\n", view_.problem.c_str());
    } else {
        view_.problem = problem + "; the dishes read before are served until it is mended";
        std::fprintf(log_, "heliotab serve: %s\n", view_.problem.c_str());
    }
    std::fflush(log_);
    return view_;
}

void station_watch::reread()
{
    std::lock_guard lock(mutex_);
    looked_ = clock::time_point::min();
    // A look no file has: the next one differs from it.
    seen_ = file_look{false, 0, 0, -2};
}
