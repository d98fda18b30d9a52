#include "serve/station_watch.h"

#include "files/in_file.h"

#include <csignal>
#include <pthread.h>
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

station_snapshot::station_snapshot(std::vector<dish_row> rows, std::time_t mtime, dish_clock clock,
                                   station_planning planning, std::string name)
    : rows_(std::move(rows)), mtime_(mtime), clock_(std::move(clock)), planning_(std::move(planning)),
      name_(std::move(name))
{
    if (planning_.refused)
        refused_ = planning_.refused(rows_, name_);
}

station_snapshot::~station_snapshot()
{
    std::map<key, std::shared_ptr<work>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(made_);
    }
    for (auto& [_, w] : all)
        w->stop = true;
    for (auto& [_, w] : all)
        if (w->maker.joinable())
            w->maker.join();
}

bool station_snapshot::is_kept(int from, int to) const
{
    return planning_.kept_years && planning_.kept_years() == std::make_pair(from, to);
}

station_schedule station_snapshot::make(int from, int to, const std::string& dish,
                                        const std::function<void()>& in_time) const
{
    std::vector<dish_row> one;
    if (!dish.empty())
        if (const dish_row* d = this->dish(dish))
            one.push_back(*d);
    const std::vector<dish_row>& rows = dish.empty() ? rows_ : one;
    if (planning_.windows)
        return planning_.windows(rows, name_, from, to, in_time);
    schedule_params p;
    p.from = from;
    p.to = to;
    p.model = model_kind::precise;
    // Each dish-season looks at the clock first: past the deadline the
    // schedule stops as soon as its threads have.
    const predict_fn predict = [in_time](const season_query& q) {
        in_time();
        return predict_season(q);
    };
    return make_schedule(rows, p, predict, clock_);
}

std::shared_ptr<station_snapshot::work> station_snapshot::begin_kept(const key& k) const
{
    auto w = std::make_shared<work>();
    auto promise = std::make_shared<std::promise<std::shared_ptr<const station_schedule>>>();
    w->made = promise->get_future().share();
    work* self = w.get();
    const auto [from, to, state, dish] = k;
    // The server's signals are taken by the thread that waits for them:
    // the background's threads block them all, whoever begins them.
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &was);
    w->maker = std::thread([this, self, promise, from = from, to = to, dish = dish] {
        try {
            promise->set_value(std::make_shared<const station_schedule>(make(from, to, dish, [self] {
                if (self->stop)
                    throw past_deadline();
            })));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
    made_.emplace(k, w);
    return w;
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
    const key k = std::make_tuple(from, to, planning_.source_state ? planning_.source_state() : std::string(), dish);
    std::shared_ptr<work> w;
    {
        std::lock_guard lock(mutex_);
        if (auto it = made_.find(k); it != made_.end())
            w = it->second;
        else if (dish.empty() && is_kept(from, to))
            w = begin_kept(k);
    }
    if (w) {
        if (w->made.wait_until(deadline) != std::future_status::ready)
            throw past_deadline();
        try {
            return w->made.get();
        } catch (...) {
            // A failure is not kept: the next request tries again.
            std::lock_guard lock(mutex_);
            if (auto it = made_.find(k); it != made_.end() && it->second == w) {
                if (w->maker.joinable() && w->maker.get_id() != std::this_thread::get_id())
                    w->maker.detach();
                made_.erase(it);
            }
            throw;
        }
    }
    const auto in_time = [deadline] {
        if (std::chrono::steady_clock::now() > deadline)
            throw past_deadline();
    };
    auto done = std::make_shared<work>();
    std::promise<std::shared_ptr<const station_schedule>> made;
    done->made = made.get_future().share();
    auto result = std::make_shared<const station_schedule>(make(from, to, dish, in_time));
    made.set_value(result);
    std::lock_guard lock(mutex_);
    // The oldest range goes first, never one still being made.
    if (made_.size() >= ranges_kept)
        for (auto it = made_.begin(); it != made_.end(); ++it)
            if (!it->second->maker.joinable()) {
                made_.erase(it);
                break;
            }
    made_.emplace(k, done);
    return result;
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
        problem = shown_ + ": cannot be read: " + got.message() + "; " +
                  (got.failure == read_failure::cannot_open ? "check that the station file is there and readable"
                                                            : read_advice(got.failure, "station file", path_));
        return nullptr;
    }
    station_list list = parse_station(got.value(), shown_, check_);
    if (!list.ok()) {
        problem = list.message();
        return nullptr;
    }
    return std::make_shared<const station_snapshot>(std::move(*list), l.mtime, clock_, planning_, shown_);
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
