#include "serve/timeline.h"

#include "outage/local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double day = 86400.0;
constexpr double t0 = 1803513600.0;   // 2027-02-25 00:00 UTC

schedule_row window(const char* dish, double start, double seconds, double db)
{
    schedule_row r;
    r.dish = dish;
    r.satellite = "SAT <1>";
    r.date = "2027-03-01";
    r.start = "12:00:00";
    r.end = "12:05:00";
    r.peak = "12:02:30";
    r.utc_offset = "+00:00";
    r.start_utc = start;
    r.end_utc = start + seconds;
    r.duration_seconds = static_cast<long>(seconds);
    r.peak_db = db;
    return r;
}

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The width of the first bar of a class, in the drawing's units.
double bar_width(const std::string& svg, const std::string& cls)
{
    const std::size_t at = svg.find("<rect class=\"" + cls + "\" x=");
    const std::size_t w = svg.find("width=\"", at) + 7;
    return std::stod(svg.substr(w));
}

// Every window of the days shown is a bar, however short, in its row, with
// its times in its title, linked to its day; one outside the days is not.
TEST(timeline, draws_a_bar_for_each_window_of_its_days)
{
    const std::vector<schedule_row> rows = {
        window("A", t0 + 3 * day, 2 * day, 0.4),       // b1
        window("B", t0 + 4 * day, 1, 2.0),             // b2: a second, drawn at the least width
        window("A", t0 + 5 * day, 400, 7.0),           // b3
        window("B", t0 + 6 * day, 500, 12.0),          // b4
        window("A", t0 + 7 * day, 100, NAN),           // b0: no noise figures
        window("B", t0 + 40 * day, 300, 5.0),          // past the 30 days
        window("A", t0 - 3 * day, 300, 5.0),           // before today
    };
    timeline_input t;
    t.rows = {"A", "B <b>"};
    t.now = t0 + 3600;
    t.axis_zone = "UTC";
    for (const schedule_row& r : rows)
        t.bars.push_back({r.dish == "A" ? 0u : 1u, &r, "/dish/" + r.dish + "?date=" + r.date});
    const std::string svg = timeline_svg(t);
    EXPECT_EQ(count(svg, "data-date=\""), 5u);
    for (const char* cls : {"b0", "b1", "b2", "b3", "b4"})
        EXPECT_NE(svg.find("<rect class=\"" + std::string(cls) + "\" x="), std::string::npos) << cls;
    EXPECT_GE(bar_width(svg, "b2"), 3.0) << "a one-second window stays visible";
    EXPECT_NEAR(bar_width(svg, "b1"), 850.0 * 2 / 30, 0.1) << "a bar as long as its window";
    EXPECT_NE(svg.find("<title>A on SAT &lt;1&gt;: 2027-03-01 12:00:00 to 12:05:00 (UTC+00:00), peak 12:02:30"),
              std::string::npos);
    EXPECT_NE(svg.find(">B &lt;b&gt;</text>"), std::string::npos);
    EXPECT_EQ(count(svg, "<a href=\"/dish/"), 5u);
    EXPECT_NE(svg.find("id=\"timeline-now\""), std::string::npos);
    EXPECT_NE(svg.find("data-from=\"1803513600\""), std::string::npos) << "from the start of now's day";
}

// The axis begins at the start of the day in the axis's clock, and a day
// line falls on each local midnight, across a change of clock too.
TEST(timeline, starts_at_local_midnight_in_its_zone)
{
    const struct {
        double offset_h;   // local minus UTC
        double now;
        double start;
    } cases[] = {
        {0, t0 + 3600, t0},
        {-5, t0 + 3600, t0 - day + 5 * 3600},   // 2027-02-24 19:00 in New York
        {9, t0 + 3600, t0 - 9 * 3600},          // 2027-02-25 10:00 in Tokyo: its day began at 15:00 UTC
    };
    for (const auto& c : cases) {
        timeline_input t;
        t.now = c.now;
        const double off = c.offset_h * 3600;
        t.axis_clock = [off](utc_time) { return off; };
        EXPECT_EQ(timeline_start(t), c.start) << c.offset_h;
    }
    // A clock that goes forward an hour in the second day: each day's line
    // is still at its local midnight.
    timeline_input t;
    t.now = t0 + 3600;
    t.days = 3;
    const double change = t0 + day + 2 * 3600;
    t.axis_clock = [change](utc_time u) { return u < change ? 0.0 : 3600.0; };
    t.rows = {"A"};
    const std::string svg = timeline_svg(t);
    // Midnights at 0, 24 h and 47 h after the start of the axis: x = 150 +
    // hours / 72 * 850.
    for (double hours : {0.0, 24.0, 47.0}) {
        char x[32];
        std::snprintf(x, sizeof x, "x1=\"%.1f\"", 150 + hours / 72 * 850);
        std::string at = x;
        if (at.size() > 7 && at.compare(at.size() - 3, 2, ".0") == 0)
            at.erase(at.size() - 3, 2);
        EXPECT_NE(svg.find(at), std::string::npos) << hours;
    }
}

TEST(timeline, classes_the_degradation_of_a_peak)
{
    const struct {
        double db;
        int cls;
    } cases[] = {{NAN, 0}, {0.0, 1}, {0.99, 1}, {1.0, 2}, {2.99, 2}, {3.0, 3}, {9.99, 3}, {10.0, 4}, {40.0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(degradation_class(c.db), c.cls) << c.db;
}

} // namespace
