/*
 * Keeps a station file's dishes current and makes, shares and keeps the windows computed from
 * them. station_watch::current looks at the file, replaces the snapshot in view_ when it has
 * changed, and hands out a shared pointer, so that a request finishes on the reading it began
 * with. A station_snapshot makes the kept years on a background thread and other ranges on the
 * thread that asks, storing both as work objects under mutex_. Finished kept windows pass to the
 * next snapshot through last_kept, to be served until it has its own.
 */
#include "serve/station_watch.h"

#include "files/in_file.h"
#include "schedule/progress.h"

#include <algorithm>

#include <csignal>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <stdexcept>

namespace {

// How many ranges of years a snapshot keeps the windows of.
constexpr std::size_t ranges_kept = 8;

// How far below the requests the kept years are made (a nice value).
constexpr int background_nice = 5;

} // namespace

const dish_row* station_snapshot::dish(const std::string& name) const
{
    for (const dish_row& d : rows_)
        if (d.dish == name)
            return &d;
    return nullptr;
}

// latest_ starts with the earlier reading's windows while latest_by_ stays null, which is how
// windows() and making() tell inherited windows from those of this snapshot's own work.
station_snapshot::station_snapshot(std::vector<dish_row> rows, std::time_t mtime, dish_clock clock,
                                   station_planning planning, std::string name,
                                   std::shared_ptr<const kept_windows> before, std::FILE* log)
    : rows_(std::move(rows)), mtime_(mtime), clock_(std::move(clock)), planning_(std::move(planning)),
      name_(std::move(name)), log_(log), latest_(std::move(before))
{
    if (planning_.refused)
        refused_ = planning_.refused(rows_, name_);
}

// Raises the flag before joining, or the join would last the whole computation; the thread sees it
// at its next in_time call. The last reference to a running work must not be dropped with mutex_
// held, since its thread takes that mutex to record the result.
station_snapshot::work::~work()
{
    stop = true;
    if (maker.joinable())
        maker.join();
}

bool station_snapshot::work::ready() const
{
    return made.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

station_snapshot::~station_snapshot()
{
    // The works are moved out under the lock but destroyed after it, because a thread that is
    // finishing may still need mutex_.
    std::vector<std::shared_ptr<work>> all;
    {
        std::lock_guard lock(mutex_);
        for (auto& [_, w] : made_)
            all.push_back(std::move(w));
        made_.clear();
        if (kept_)
            all.push_back(std::move(kept_));
        all.insert(all.end(), retired_.begin(), retired_.end());
        retired_.clear();
    }
    // Every thread is told to stop before any is waited for.
    for (auto& w : all)
        w->stop = true;
    all.clear();
}

bool station_snapshot::is_kept(int from, int to) const
{
    return planning_.kept_years && planning_.kept_years() == std::make_pair(from, to);
}

station_schedule station_snapshot::make(int from, int to, const std::string& dish,
                                        const std::function<void()>& in_time, const step_bar& counted) const
{
    std::vector<dish_row> one;
    if (!dish.empty())
        if (const dish_row* d = this->dish(dish))
            one.push_back(*d);
    const std::vector<dish_row>& rows = dish.empty() ? rows_ : one;
    if (planning_.windows)
        return planning_.windows(rows, name_, from, to, in_time, counted);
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
    // Two steps for each dish and year, both end years included: 3 dishes from 2024 to 2026 make 3
    // * 2 * 3 = 18.
    progress* bar = counted ? counted(rows.size() * 2 * static_cast<std::size_t>(to - from + 1)) : nullptr;
    return make_schedule(rows, p, predict, clock_, bar);
}

station_snapshot::key station_snapshot::kept_key() const
{
    const auto [from, to] = planning_.kept_years();
    return std::make_tuple(from, to, planning_.source_state ? planning_.source_state() : std::string(),
                           std::string());
}

std::shared_ptr<station_snapshot::work> station_snapshot::kept_work(const key& k) const
{
    if (kept_ && kept_key_ == k)
        return kept_;
    // The work of an earlier state stops; it is waited for once it has.
    std::erase_if(retired_, [](const std::shared_ptr<work>& w) { return w->ready(); });
    if (kept_) {
        kept_->stop = true;
        // A work still running is set aside, since the assignment to kept_ below would otherwise
        // join its thread under mutex_.
        if (!kept_->ready())
            retired_.push_back(std::move(kept_));
    }
    auto w = std::make_shared<work>();
    auto promise = std::make_shared<std::promise<std::shared_ptr<const station_schedule>>>();
    w->made = promise->get_future().share();
    // The thread gets a bare pointer: with a shared one it could drop the last reference itself,
    // and the destructor would then join the thread from within. The pointer stays valid because
    // that destructor waits for the thread.
    work* self = w.get();
    const auto [from, to, state, dish] = k;
    // The server's signals are taken by the thread that waits for them:
    // the background's threads block them all, whoever begins them.
    sigset_t all, was;
    sigfillset(&all);
    // A thread inherits its creator's mask, so blocking here leaves no moment in which the new
    // thread could take a signal; the caller's mask is put back once it has begun.
    pthread_sigmask(SIG_SETMASK, &all, &was);
    w->maker = std::thread([this, self, promise, from = from, to = to, state = state] {
        // Below the requests, which have a time limit to keep: the threads
        // the work begins take this thread's priority.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), background_nice);
        // An exception leaving a thread's function would terminate the process, so failures, the
        // stop among them, travel through the promise to whoever calls get().
        try {
            const step_bar counted = [self](std::size_t steps) {
                std::lock_guard lock(self->counting);
                self->bar = std::make_unique<progress>(
                    steps, "steps", false, [](std::string_view) {}, [] { return std::chrono::steady_clock::now(); });
                self->steps = steps;
                return self->bar.get();
            };
            auto made = std::make_shared<const station_schedule>(make(from, to, {}, [self] {
                if (self->stop)
                    throw past_deadline();
            }, counted));
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - self->begun).count();
            if (log_ && made->error.empty()) {
                std::fprintf(log_, "heliotab serve: %s: the windows of %d to %d are made: %zu windows of %zu dishes in %.1f s\n",
                             name_.c_str(), from, to, made->rows.size(), rows_.size(), took);
                std::fflush(log_);
            }
            {
                // Recorded before the promise is fulfilled, so that a caller that finds the work
                // ready and then asks last_kept(), as keep_making's thread does, finds these
                // windows there.
                std::lock_guard lock(mutex_);
                latest_ = std::make_shared<const kept_windows>(kept_windows{made, from, to, state, mtime(), took});
                latest_by_ = self;
            }
            promise->set_value(std::move(made));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
    kept_key_ = k;
    kept_ = w;
    return w;
}

void station_snapshot::begin_kept() const
{
    if (!planning_.kept_years || !refused_.empty())
        return;
    const key k = kept_key();
    std::lock_guard lock(mutex_);
    kept_work(k);
}

making_progress station_snapshot::making() const
{
    making_progress m;
    if (!planning_.kept_years)
        return m;
    const key k = kept_key();
    std::shared_ptr<work> w;
    {
        std::lock_guard lock(mutex_);
        if (!kept_ || kept_key_ != k)
            return m;
        w = kept_;
        if (latest_ && latest_by_ != w.get())
            m.last_took = latest_->seconds;
    }
    m.making = !w->ready();
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - w->begun).count();
    std::lock_guard lock(w->counting);
    if (w->bar) {
        m.steps = w->steps;
        m.done = std::min(w->bar->done(), w->steps);
    }
    return m;
}

bool station_snapshot::wait_kept(std::chrono::steady_clock::time_point until) const
{
    if (!planning_.kept_years)
        return false;
    const key k = kept_key();
    std::shared_ptr<work> w;
    {
        std::lock_guard lock(mutex_);
        if (!kept_ || kept_key_ != k)
            return false;
        // The shared pointer keeps the work alive once mutex_ is released; waiting under the lock
        // would stop the maker from recording its result.
        w = kept_;
    }
    return w->made.wait_until(until) == std::future_status::ready;
}

std::shared_ptr<const kept_windows> station_snapshot::last_kept() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

std::shared_ptr<const station_schedule> station_snapshot::dish_of(const station_schedule& whole,
                                                                  const std::string& dish) const
{
    // Two rows of the name: the dish alone is the first.
    const dish_row* row = nullptr;
    for (const dish_row& d : rows_)
        if (d.dish == dish) {
            if (row)
                return nullptr;
            row = &d;
        }
    if (row == nullptr)
        return nullptr;
    // The run's words of a dish begin "line 3: dish A"; a dish that cannot
    // be planned is left out with the file's refusal of it, "station.csv:
    // line 3: ...", which the dish alone is refused with.
    const std::string line = "line " + std::to_string(row->line);
    const std::string refused = name_ + ": " + line, own = line + ": dish " + dish;
    auto one = std::make_shared<station_schedule>();
    for (const std::string& w : whole.warnings) {
        if (w.starts_with(refused) && w.size() > refused.size() && (w[refused.size()] == ':' || w[refused.size()] == ','))
            return nullptr;
        if (w.starts_with(own) && w.size() > own.size() && (w[own.size()] == ':' || w[own.size()] == ' '))
            one->warnings.push_back(w);
    }
    one->error = whole.error;
    for (const schedule_row& r : whole.rows)
        if (r.dish == dish)
            one->rows.push_back(r);
    return one;
}

// Tries in turn the refusal, the kept years, the previous windows, a range already made, and last
// a computation on the calling thread. A refusal comes back as a schedule with its error set, not
// as an exception.
served_windows station_snapshot::windows(int from, int to, std::chrono::steady_clock::time_point deadline,
                                         const std::string& dish) const
{
    if (!refused_.empty()) {
        station_schedule none;
        none.error = refused_;
        return {std::make_shared<const station_schedule>(std::move(none))};
    }
    const bool kept = is_kept(from, to);
    const key k = kept ? kept_key() : key{};
    std::shared_ptr<work> w;
    std::shared_ptr<const kept_windows> before;
    {
        std::lock_guard lock(mutex_);
        if (kept && dish.empty()) {
            w = kept_work(k);
            // The previous windows serve only for the very same years: if latest_ covers 2024 to
            // 2026 and the kept years are now 2025 to 2027, the request waits for the new ones.
            if (!w->ready() && latest_ && latest_by_ != w.get() && latest_->from == from && latest_->to == to)
                before = latest_;
        } else if (kept && kept_ && kept_key_ == k && kept_->ready()) {
            try {
                if (auto one = dish_of(*kept_->made.get(), dish))
                    return {std::move(one)};
            } catch (...) {
                // The station's failed: the dish is made alone.
            }
        }
    }
    if (before)
        return {before->made, true, before->files_time};
    const key asked = std::make_tuple(from, to, planning_.source_state ? planning_.source_state() : std::string(),
                                      dish);
    if (!w) {
        std::lock_guard lock(mutex_);
        if (auto it = made_.find(asked); it != made_.end())
            w = it->second;
    }
    if (w) {
        // Entries of made_ are already fulfilled, so only the kept years' work can be waited for
        // here. Running out of time fails this request and leaves that work running.
        if (w->made.wait_until(deadline) != std::future_status::ready)
            throw past_deadline();
        try {
            return {w->made.get()};
        } catch (...) {
            // A failure is not kept: the next request tries again.
            std::lock_guard lock(mutex_);
            // Another request may have handled the same failure and a new work may have begun, so
            // only the one that failed is withdrawn.
            if (w == kept_) {
                retired_.push_back(std::move(kept_));
                kept_key_ = {};
            }
            if (auto it = made_.find(asked); it != made_.end() && it->second == w)
                made_.erase(it);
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
    // Computed without mutex_, so two requests for one new range can both do the work; each
    // returns its own result, and emplace does not replace an entry already there. If make throws,
    // nothing is stored.
    auto result = std::make_shared<const station_schedule>(make(from, to, dish, in_time));
    made.set_value(result);
    std::lock_guard lock(mutex_);
    // The oldest range goes first.
    if (made_.size() >= ranges_kept)
        made_.erase(std::min_element(made_.begin(), made_.end(), [](const auto& a, const auto& b) {
            // Age is when the computation began, not when it was last used. A single dish's range
            // has a key of its own, so it takes one of the eight places too.
            return a.second->begun < b.second->begun;
        }));
    made_.emplace(asked, done);
    return {result};
}

station_watch::station_watch(std::string path, std::string shown, zone_check check, dish_clock clock,
                             std::FILE* log, station_planning planning)
    : path_(std::move(path)), shown_(std::move(shown)), check_(std::move(check)), clock_(std::move(clock)),
      planning_(std::move(planning)), log_(log)
{
    // The look is taken before the reading: a change that lands between the two then differs from
    // seen_ and is caught by a later look.
    seen_ = look_of_file(path_);
    view_.good = load(seen_, nullptr).take();
    view_.problem = view_.good->refused();
    if (!view_.problem.empty()) {
        std::fprintf(log_, "heliotab serve: %s\n", view_.problem.c_str());
        std::fflush(log_);
    }
    looked_ = clock::now();
}

outcome<std::shared_ptr<const station_snapshot>> station_watch::load(const file_look& l,
                                                                     const station_snapshot* before) const
{
    const read_result got = read_bounded(path_);
    if (!got.ok())
        return refused(shown_ + ": cannot be read: " + got.message() + "; " +
                       (got.failure == read_failure::cannot_open ? "check that the station file is there and readable"
                                                                 : read_advice(got.failure, "station file", path_)));
    station_list list = parse_station(got.value(), shown_, check_);
    if (!list.ok())
        return list.error();
    // A snapshot replaced before its own windows were made still holds its predecessor's, so these
    // are handed on through several quick changes of the file.
    return std::make_shared<const station_snapshot>(std::move(*list), l.mtime, clock_, planning_, shown_,
                                                    before ? before->last_kept() : nullptr, log_);
}

station_view station_watch::current(clock::time_point now)
{
    // The reading replaced ends (its work stopped and waited for) after
    // the lock is left.
    std::shared_ptr<const station_snapshot> replaced;
    // Locals are destroyed in reverse order, so replaced, declared first, outlives the lock.
    // Otherwise joining a background thread could hold up every caller of current().
    std::lock_guard lock(mutex_);
    // min() is tested first because subtracting it from now would overflow.
    if (looked_ != clock::time_point::min() && now - looked_ < std::chrono::seconds(1))
        return view_;
    looked_ = now;
    const file_look l = look_of_file(path_);
    if (l == seen_)
        return view_;
    // Stored whether or not the reading succeeds, so a bad file is read and logged once, not every
    // second, until its look changes.
    seen_ = l;
    auto fresh = load(l, view_.good.get());
    if (fresh) {
        replaced = std::move(view_.good);
        view_.good = std::move(fresh).value();
        if (keeping_)
            view_.good->begin_kept();
        view_.problem = view_.good->refused();
        std::fprintf(log_, "heliotab serve: %s: read again, %zu dishes\n", shown_.c_str(),
                     view_.good->rows().size());
        if (!view_.problem.empty())
            std::fprintf(log_, "heliotab serve: %s\n", view_.problem.c_str());
    } else {
        view_.problem = fresh.message() + "; the dishes read before are served until it is mended";
        std::fprintf(log_, "heliotab serve: %s\n", view_.problem.c_str());
    }
    std::fflush(log_);
    return view_;
}

void station_watch::reread()
{
    // Both fields must change: looked_ gets past the one-second rule, seen_ past the comparison of
    // looks.
    std::lock_guard lock(mutex_);
    looked_ = clock::time_point::min();
    // A look no file has: the next one differs from it.
    seen_ = file_look{false, 0, 0, -2};
}

void station_watch::keep_making(std::function<void()> made)
{
    {
        std::lock_guard lock(mutex_);
        if (keeping_)
            return;
        keeping_ = true;
    }
    sigset_t all, was;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &was);
    keeper_ = std::thread([this, made = std::move(made)] {
        std::shared_ptr<const kept_windows> told;
        std::unique_lock lock(keeper_mutex_);
        while (!ending_) {
            lock.unlock();
            const std::shared_ptr<const station_snapshot> now = current().good;
            // Called each round, not only for a new reading: the key also changes when
            // source_state or the kept years do, with the station file untouched.
            now->begin_kept();
            if (made && now->wait_kept(std::chrono::steady_clock::now()))
                if (auto k = now->last_kept(); k && k != told) {
                    // Holding the windows last told of keeps their address from being reused, so
                    // comparing pointers is enough to recognise new ones.
                    told = std::move(k);
                    made();
                }
            lock.lock();
            keeper_wake_.wait_for(lock, std::chrono::seconds(1), [this] { return ending_; });
        }
    });
    pthread_sigmask(SIG_SETMASK, &was, nullptr);
}

station_watch::~station_watch()
{
    {
        std::lock_guard lock(keeper_mutex_);
        ending_ = true;
    }
    keeper_wake_.notify_all();
    // The thread uses the members through current(), so it must end before they are destroyed. It
    // is not joinable when keep_making was never called.
    if (keeper_.joinable())
        keeper_.join();
}
