/*
 * Finds the sun transits of dishes that follow moving satellites, and hands them out as schedule
 * rows in order of start. write_until drives the work: it gives the rows that no later search can
 * precede, and calls search_month for more until everything due before the asked time is out. The
 * two share pending_, a sorted list whose first given_ entries are already dealt with, and next_,
 * the start of the next month to search, which becomes infinite once the run is covered. Data
 * about a dish sits in parallel vectors under its index in dishes_.
 */
#include "schedule/transit_rows.h"

#include "math/constants.h"
#include "noise/noise.h"
#include "schedule/progress.h"
#include "text/format.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The months searched at a time.
constexpr double month_s = 30.0 * day_s;

} // namespace

transit_rows::transit_rows(const std::vector<satellite_fn>& sats, const std::vector<tracked_dish>& dishes, double pad,
                           const dish_clock& clock, progress* bar, search_check check)
    : sats_(sats), dishes_(dishes), pad_(pad), bar_(bar), check_(std::move(check)),
      of_sat_(sats_.size()), ended_(dishes_.size()), failures_(dishes_.size())
{
    // With no dishes these stay as they are, next_ becomes infinite, and write_until returns
    // without a search.
    from_ = INFINITY;
    to_ = -INFINITY;
    // A row of the station file on many satellites has one clock.
    std::map<int, std::size_t> clock_of_line;
    for (std::size_t i = 0; i < dishes_.size(); ++i) {
        const auto [at, added] = clock_of_line.try_emplace(dishes_[i].dish.line, clocks_.size());
        if (added)
            clocks_.push_back(clock(dishes_[i].dish));
        clock_at_.push_back(at->second);
        const dish_row& d = dishes_[i].dish;
        ages_.emplace_back(d.elements, "line " + std::to_string(d.line) + ": dish " + d.dish + ": satellite " +
                                           d.satellite);
        // at() throws if a dish names a satellite outside the list.
        of_sat_.at(dishes_[i].satellite).push_back(i);
        from_ = std::min(from_, dishes_[i].q.from);
        to_ = std::max(to_, dishes_[i].q.to);
    }
    next_ = from_;
}

std::size_t transit_steps(std::size_t satellites, utc_time from, utc_time to)
{
    // Written as a negation so that a NaN at either end gives 0 too.
    if (satellites == 0 || !(to >= from))
        return 0;
    // Three satellites over 45 days take ceil(1.5) = 2 months, so 6 steps. A range of no length
    // still counts one month.
    return satellites * static_cast<std::size_t>(std::max(1.0, std::ceil((to - from) / month_s)));
}

void transit_rows::search_month()
{
    const utc_time from = next_, to = std::min(to_, next_ + month_s);
    const bool last = to >= to_;
    // Each satellite with a dish still going, at those of its dishes whose
    // ranges reach this month.
    std::vector<satellite_at_dishes> fleet;
    std::vector<std::vector<std::size_t>> who;
    for (std::size_t s = 0; s < sats_.size(); ++s) {
        // The dishes, their wanted flags and ids are filled together, so that found[g][k] below
        // belongs to dish who[g][k].
        satellite_at_dishes at{sats_[s], {}, {}};
        std::vector<std::size_t> ids;
        for (std::size_t i : of_sat_[s]) {
            const transit_query& whole = dishes_[i].q;
            if (ended_[i] || whole.to < from || whole.from > to)
                continue;
            transit_query q = whole;
            q.from = std::max(whole.from, from);
            q.to = std::min(whole.to, to);
            at.dishes.push_back(q);
            at.wanted.push_back(dishes_[i].wanted);
            ids.push_back(i);
        }
        // Only a satellite that no dish tracks is left out. One whose dishes have all ended or lie
        // outside this month still goes in, with an empty list.
        if (of_sat_[s].empty())
            continue;
        fleet.push_back(std::move(at));
        who.push_back(std::move(ids));
    }
    std::size_t shown = 0;
    const auto found = find_fleet_transits(fleet, 0, [&](std::size_t n) {
        // n is a running count for this search, and the bar is given only what was added since the
        // last call.
        if (bar_)
            bar_->tick(n - shown);
        shown = n;
    }, check_);
    // The rows given are dropped once a month, not at every giving: a
    // prefix erased each time moved the month's rows again and again.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(given_));
    given_ = 0;
    for (std::size_t g = 0; g < found.size(); ++g)
        for (std::size_t k = 0; k < found[g].size(); ++k) {
            const std::size_t i = who[g][k];
            const transit_listing& l = found[g][k];
            // A peak on the month's end belongs to the next month.
            for (const transit& t : l.transits)
                if (last || t.peak < to)
                    pending_.push_back({t, i, seq_++});
            // Transits listed before the failure have been kept above; ended_ keeps the dish out
            // of later months.
            if (!l.error.empty()) {
                ended_[i] = true;
                failures_[i] = "no position from " + iso_utc(l.error_at) + " (" + l.error + "); its transits end there";
            }
        }
    // Rows left from earlier months are sorted in with the new ones, since a new transit may start
    // before them. Dish index and seq settle the last ties, so the order is fully determined.
    std::stable_sort(pending_.begin(), pending_.end(), [&](const held& a, const held& b) {
        if (a.t.start != b.t.start)
            return a.t.start < b.t.start;
        const std::string &da = dishes_[a.dish].dish.dish, &db = dishes_[b.dish].dish.dish;
        if (da != db)
            return da < db;
        return a.dish != b.dish ? a.dish < b.dish : a.seq < b.seq;
    });
    // Infinity marks the run as searched; write_until then holds nothing back for a later month.
    next_ = last ? INFINITY : to;
    if (last)
        for (std::size_t i = 0; i < dishes_.size(); ++i)
            if (!failures_[i].empty()) {
                const dish_row& d = dishes_[i].dish;
                warnings_.push_back("line " + std::to_string(d.line) + ": dish " + d.dish + ": satellite " +
                                    d.satellite + ": " + failures_[i]);
            }
}

void transit_rows::age_warnings(std::vector<std::string>& out, utc_time asked_to) const
{
    for (const age_watch& w : ages_)
        for (const std::string& line : w.warnings(asked_to))
            out.push_back(line);
}

void transit_rows::write_until(utc_time t, const row_sink& put)
{
    while (true) {
        // A transit of a month not yet searched has its peak after the
        // month's start, and begins at most the search's reach before it.
        const utc_time safe = next_ == INFINITY ? INFINITY : next_ - transit_edge_s;
        std::size_t n = given_;
        // The widened start must come before t: with a pad of 60 and t = 1000, a start of 1050 is
        // given and one of 1060 waits. The start must also be before `safe`, or a transit found
        // next month could belong ahead of it.
        for (; n < pending_.size() && pending_[n].t.start - pad_ < t && pending_[n].t.start < safe; ++n) {
            const held& h = pending_[n];
            const tracked_dish& d = dishes_[h.dish];
            const sun_noise noise{d.dish.q.noise, d.dish.q.freq, 2.0 * d.q.half_beam_deg, 0.0};
            schedule_row r = transit_row(d.dish.dish, d.dish.satellite, h.t, noise, clocks_[clock_at_[h.dish]], pad_);
            // A row that keep() turns down is passed over for good, as n moves on regardless.
            if (ages_[h.dish].keep(r))
                put(std::move(r));
        }
        given_ = n;
        // Transits still to be found start at `safe` or later, so once safe - pad_ reaches t none
        // can be due. Otherwise another month is searched, which moves next_ forward and so ends
        // the loop.
        if (next_ == INFINITY || safe - pad_ >= t)
            return;
        search_month();
    }
}
