// The G command's chart page read cell by cell from the screen model: the
// circles' extent and every day's track where the season's offsets put
// them, the time axis, the page without a table, and the main screen
// coming back unchanged.
#include "chart/chart_page.h"
#include "outage/predict.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace {

// The worked example typed through the S, A and O dialogs.
const char example[] = "SNSAT 87W\rL87\r\rA1Wilkes-Barre\r241.07\r376.2858\r45\r53\r\rO1992\rS\r";

constexpr unsigned char track = 0xC4, window = 0xCD, outage = 0xF9, half_power = 0xFA, boresight = 0xC5,
                        tick = 0xC2;
constexpr int esc = 27;

std::string name_of(model_kind m) { return m == model_kind::precise ? "precise" : "classic"; }

// The example's main screen, then G: the run ends with the chart shown.
struct charted {
    session s;
    scrn_image_t main_screen{};
    season_result season;

    explicit charted(model_kind m, const std::string& keys = example)
    {
        s.st.given.model.model = m;
        s.term.type(keys);
        s.run();
        s.con.scr().copy_out(main_screen);
        season = screen_season(s.st);
        s.term.type("G");
        s.resume();
    }
    unsigned char at(int col, int row) const { return s.con.scr().char_at(col, row); }
};

// Cells from the centre, as the test reckons them: half away from zero.
int cells(double deg, double per_cell) { return static_cast<int>(std::lround(deg / per_cell)); }

struct model_case {
    model_kind model;
    double deg_per_row;   // the scale the example's farthest track calls for
    int tick_minutes;
};

void PrintTo(const model_case& c, std::ostream* os) { *os << name_of(c.model); }

class chart_cells : public testing::TestWithParam<model_case> {};

const model_case model_cases[] = {
    {model_kind::classic, 0.25, 5},   // farthest track 1.96 degrees, circle 1.75
    {model_kind::precise, 0.25, 5},   // farthest track 2.07 degrees, circle 1.14
};

// Every day with a window shows it, on its own row, though the circles
// are drawn over the tracks: at 11.7 GHz the first day's short window runs
// along the outage circle's edge.
TEST(chart_windows, every_window_stays_in_sight)
{
    const std::string at_ku = "SNSAT 87W\rL87\rF11.7\r\rA1Wilkes-Barre\r241.07\r376.2858\r45\r53\r\rO1992\rS\r";
    for (model_kind m : {model_kind::classic, model_kind::precise})
        for (const std::string& keys : {std::string(example), at_ku}) {
            charted ch(m, keys);
            const chart_grid g = chart_layout(ch.season);
            int windows = 0, shown = 0;
            for (const outage_day& d : ch.season.days)
                windows += d.window;
            for (int row = g.top; row <= g.bottom; ++row) {
                bool any = false;
                for (int col = g.left; col <= g.right; ++col)
                    any = any || ch.at(col, row) == window;
                shown += any;
            }
            EXPECT_EQ(shown, windows) << name_of(m) << (keys == at_ku ? " at 11.7 GHz" : " at 4 GHz");
        }
}

TEST_P(chart_cells, scale_fits_the_farthest_track_and_the_circles)
{
    const model_case& c = GetParam();
    charted ch(c.model);
    const chart_grid g = chart_layout(ch.season);
    EXPECT_EQ(g.deg_per_row, c.deg_per_row);
    EXPECT_EQ(g.deg_per_col, c.deg_per_row / 2.0);
    EXPECT_EQ(g.centre_col, 42);
    EXPECT_EQ(g.centre_row, 12);
    EXPECT_NE(ch.s.row(2).find(" 0.25\xF8/row  0.125\xF8/col"), std::string::npos) << ch.s.row(2);
    EXPECT_EQ(ch.at(g.centre_col, g.centre_row), boresight);
}

TEST_P(chart_cells, circles_reach_where_their_angles_put_them)
{
    const model_case& c = GetParam();
    charted ch(c.model);
    const chart_grid g = chart_layout(ch.season);
    const outage_day& mid = ch.season.days[static_cast<std::size_t>(ch.season.central)];
    struct circle {
        double radius;
        unsigned char glyph;
    };
    std::vector<circle> circles{{mid.alpha, outage}};
    if (c.model == model_kind::precise)
        circles.push_back({ch.season.hpbw / 2.0, half_power});
    const int cc = g.centre_col, cr = g.centre_row;
    for (const circle& k : circles) {
        const int dc = cells(k.radius, g.deg_per_col), dr = cells(k.radius, g.deg_per_row);
        ASSERT_GT(dr, 1);
        EXPECT_EQ(ch.at(cc - dc, cr), k.glyph) << "leftmost, radius " << k.radius;
        EXPECT_EQ(ch.at(cc + dc, cr), k.glyph) << "rightmost";
        EXPECT_EQ(ch.at(cc, cr - dr), k.glyph) << "top";
        EXPECT_EQ(ch.at(cc, cr + dr), k.glyph) << "bottom";
        // Nothing of it beyond those cells, on the centre's row and column.
        for (int col = g.left; col <= g.right; ++col) {
            if (std::abs(col - cc) > dc) {
                EXPECT_NE(ch.at(col, cr), k.glyph) << "column " << col;
            }
        }
        for (int row = g.top; row <= g.bottom; ++row) {
            if (std::abs(row - cr) > dr) {
                EXPECT_NE(ch.at(cc, row), k.glyph) << "row " << row;
            }
        }
    }
}

TEST_P(chart_cells, each_day_is_a_track_on_the_row_of_its_offset_labelled_with_its_day)
{
    const model_case& c = GetParam();
    charted ch(c.model);
    const season_result& s = ch.season;
    const chart_grid g = chart_layout(s);
    const row_span span = screen_rows(s);
    ASSERT_EQ(span.count, 11);
    std::set<int> rows;
    for (int i = 0; i < span.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(span.first + i)];
        const int row = g.centre_row - cells(track_at(s, d, d.peak).y, g.deg_per_row);
        rows.insert(row);
        // The day of month as the table on the main screen shows it.
        screen table;
        table.copy_in(ch.main_screen);
        const std::string day = table.row_text(13 + i, 6, 7);
        EXPECT_EQ(ch.s.row(row, 1, 2), day[0] == '0' ? " " + day.substr(1) : day) << "day " << i;
        EXPECT_EQ(ch.at(g.left, row), track) << "day " << i;
        EXPECT_EQ(ch.at(g.right, row), track) << "day " << i;
        // The doubled part runs from the start's offset to the end's, and
        // only on a day with a window.
        const int from = g.centre_col + cells(track_at(s, d, d.start).x, g.deg_per_col);
        const int to = g.centre_col + cells(track_at(s, d, d.end).x, g.deg_per_col);
        int doubled = 0;
        for (int col = g.left; col <= g.right; ++col) {
            const unsigned char ch_at = ch.at(col, row);
            EXPECT_TRUE(ch_at == track || ch_at == window || ch_at == outage || ch_at == half_power ||
                        ch_at == boresight)
                << "day " << i << " column " << col;
            if (ch_at == window) {
                ++doubled;
                EXPECT_TRUE(col >= from && col <= to) << "day " << i << " column " << col;
            }
        }
        EXPECT_EQ(doubled > 0, d.window) << "day " << i;
    }
    EXPECT_EQ(rows.size(), 11u) << "every day on a row of its own";
    for (int row = g.top; row <= g.bottom; ++row)
        EXPECT_EQ(ch.at(g.left, row) == track, rows.count(row) == 1) << "row " << row;
}

// Berlin on Astra in the fall of 2027, a 1.2 m dish with a 3 dB threshold:
// the round scale of 0.4 degrees a row would put two of the days, 0.39
// degrees apart, on one row; the least scale that fits keeps them apart.
TEST(chart_layout, days_closer_than_a_round_row_keep_rows_of_their_own)
{
    charted ch(model_kind::precise, "SNAstra\rL-19.2\r\rA1Berlin\r252.5\r3-13.4\r4-1\r51.2\r\rN33\r\rO2027\rF\r");
    const season_result& s = ch.season;
    const chart_grid g = chart_layout(s);
    EXPECT_EQ(g.deg_per_row, 0.35);
    const row_span span = screen_rows(s);
    ASSERT_EQ(span.count, 11);
    std::set<int> rows;
    for (int i = span.first; i < span.first + span.count; ++i) {
        const outage_day& d = s.days[static_cast<std::size_t>(i)];
        const int row = g.centre_row - cells(track_at(s, d, d.peak).y, g.deg_per_row);
        EXPECT_TRUE(row >= g.top && row <= g.bottom) << "day " << i;
        rows.insert(row);
        EXPECT_EQ(ch.at(g.left, row), track) << "day " << i;
    }
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_GE(g.deg_per_row * 8.5, s.days[static_cast<std::size_t>(s.central)].alpha) << "the outage circle fits";
}

// Every dish size, however wide its outage circle, gets each of the
// table's days on a row of its own, labelled with its day of month: read
// from the page's cells, the day labels down the left are the table's.
struct dish_case {
    model_kind model;
    const char* size;
};

void PrintTo(const dish_case& c, std::ostream* os) { *os << name_of(c.model) << " " << c.size << " m"; }

class chart_dishes : public testing::TestWithParam<dish_case> {};

TEST_P(chart_dishes, every_day_of_the_table_has_its_row)
{
    const dish_case& c = GetParam();
    charted ch(c.model, std::string("SNSAT 87W\rL87\r\rA1Wilkes-Barre\r241.07\r376.2858\r45\r5") + c.size +
                            "\r\rO1992\rS\r");
    const season_result& s = ch.season;
    const row_span span = screen_rows(s);
    ASSERT_EQ(span.count, 11);
    screen table;
    table.copy_in(ch.main_screen);
    std::vector<std::string> want, shown;
    for (int i = 0; i < span.count; ++i) {
        const std::string day = table.row_text(13 + i, 6, 7);
        want.push_back(day[0] == '0' ? " " + day.substr(1) : day);
    }
    for (int row = 3; row <= 21; ++row) {
        if (ch.at(4, row) == track)
            shown.push_back(ch.s.row(row, 1, 2));
    }
    std::sort(want.begin(), want.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, want);
    // The peak day the second line names is among them.
    const std::string peak = ch.s.row(2).substr(ch.s.row(2).find("peak day ") + 12, 2);
    EXPECT_NE(std::find(shown.begin(), shown.end(), peak[0] == '0' ? " " + peak.substr(1) : peak), shown.end())
        << ch.s.row(2);
}

const dish_case dish_cases[] = {
    {model_kind::classic, "1"},   {model_kind::classic, "2.4"}, {model_kind::classic, "3"},
    {model_kind::classic, "9"},   {model_kind::precise, "1"},   {model_kind::precise, "2.4"},
    {model_kind::precise, "3"},   {model_kind::precise, "9"},
};

INSTANTIATE_TEST_SUITE_P(sizes, chart_dishes, testing::ValuesIn(dish_cases),
                         [](const testing::TestParamInfo<dish_case>& i) {
                             std::string n = name_of(i.param.model) + "_" + i.param.size + "m";
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

TEST_P(chart_cells, axis_ticks_stand_where_the_central_track_is_at_whole_steps_from_its_peak)
{
    const model_case& c = GetParam();
    charted ch(c.model);
    const season_result& s = ch.season;
    const chart_grid g = chart_layout(s);
    ASSERT_EQ(tick_minutes(s, g), c.tick_minutes);
    const outage_day& mid = s.days[static_cast<std::size_t>(s.central)];
    std::set<int> want;
    for (int n = -10; n <= 10; ++n) {
        const int minutes = n * c.tick_minutes;
        const int col = g.centre_col + cells(track_at(s, mid, mid.peak + 60.0 * minutes).x, g.deg_per_col);
        if (col < g.left || col > g.right)
            continue;
        want.insert(col);
        const std::string label = minutes == 0 ? "0" : (minutes > 0 ? "+" : "") + std::to_string(minutes);
        const int len = static_cast<int>(label.size());
        EXPECT_EQ(ch.s.row(23, col - len / 2, col - len / 2 + len - 1), label) << minutes << " min";
    }
    EXPECT_GE(want.size(), 5u);
    for (int col = g.left; col <= g.right; ++col)
        EXPECT_EQ(ch.at(col, 22) == tick, want.count(col) == 1) << "column " << col;
}

INSTANTIATE_TEST_SUITE_P(models, chart_cells, testing::ValuesIn(model_cases),
                         [](const testing::TestParamInfo<model_case>& i) { return name_of(i.param.model); });

// --- the way back -----------------------------------------------------------

struct back_case {
    const char* name;
    model_kind model;
    const char* start;                            // the keys up to the main prompt
    int key;                                      // G or g
    std::function<void(script_term&)> inside;     // keys that must leave the chart up
};

void PrintTo(const back_case& c, std::ostream* os) { *os << c.name; }

const back_case back_cases[] = {
    {"G_on_the_classic_table", model_kind::classic, example, 'G', [](script_term&) {}},
    {"g_on_the_precise_table", model_kind::precise, example, 'g', [](script_term&) {}},
    {"arrows_letters_and_Enter_stay", model_kind::classic, example, 'G',
     [](script_term& t) { t.ext(72).ext(80).ext(75).type("GqQ\r x").type({0xE9}); }},
    {"keys_typed_ahead_are_dropped", model_kind::precise, example, 'G', [](script_term& t) { t.ahead("\x1b\x1b"); }},
    {"G_before_any_input", model_kind::classic, "", 'G', [](script_term&) {}},
};

class chart_back : public testing::TestWithParam<back_case> {};

TEST_P(chart_back, esc_brings_the_main_screen_back_cell_for_cell)
{
    const back_case& c = GetParam();
    auto started = [&](session& s) {
        s.st.given.model.model = c.model;
        s.term.type(c.start);
    };
    session home;
    started(home);
    home.run();
    scrn_image_t before;
    home.con.scr().copy_out(before);

    session up;
    started(up);
    up.term.type({c.key});
    c.inside(up.term);
    up.run();
    EXPECT_EQ(up.row(1, 42, 80), "The Sun's Daily Tracks Through the Beam") << "the chart is up";
    EXPECT_FALSE(up.con.scr().cursor_visible());

    session back;
    started(back);
    back.term.type({c.key});
    c.inside(back.term);
    back.term.type({esc});
    back.run();
    scrn_image_t after;
    back.con.scr().copy_out(after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(back.con.wherex(), home.con.wherex());
    EXPECT_EQ(back.con.wherey(), home.con.wherey());
    EXPECT_TRUE(back.con.scr().cursor_visible());
    EXPECT_EQ(back.bells(), 0);
    EXPECT_FALSE(back.quit);
}

INSTANTIATE_TEST_SUITE_P(keys, chart_back, testing::ValuesIn(back_cases),
                         [](const testing::TestParamInfo<back_case>& i) { return std::string(i.param.name); });

// --- no table yet -------------------------------------------------------------

struct missing_case {
    const char* name;
    const char* keys;
    std::vector<std::string> asked;   // the lines the page shows, in order
};

void PrintTo(const missing_case& c, std::ostream* os) { *os << c.name; }

const missing_case missing_cases[] = {
    {"nothing_set", "",
     {"the satellite's longitude", "the antenna's latitude", "the antenna's longitude", "the dish size",
      "a year and a season"}},
    {"no_season", "SL87\r\rA241.07\r376.2858\r53\r\r", {"a year and a season"}},
    {"no_size_but_a_season", "SL87\r\rA241.07\r376.2858\r\rO1992\rS\r", {"the dish size"}},
};

class chart_missing : public testing::TestWithParam<missing_case> {};

TEST_P(chart_missing, says_what_to_set)
{
    const missing_case& c = GetParam();
    session s;
    s.term.type(c.keys).type("G");
    s.run();
    EXPECT_EQ(s.row(9, 3, 35), "There is no chart yet. Set first:");
    for (std::size_t i = 0; i < c.asked.size(); ++i)
        EXPECT_EQ(s.row(11 + static_cast<int>(i), 5, 4 + static_cast<int>(c.asked[i].size())), c.asked[i]);
    EXPECT_EQ(s.row(11 + static_cast<int>(c.asked.size())), padded(""));
    for (int r = 3; r <= 24; ++r)
        EXPECT_EQ(s.row(r).find('\xC4'), std::string::npos) << "no track or axis, row " << r;
}

INSTANTIATE_TEST_SUITE_P(inputs, chart_missing, testing::ValuesIn(missing_cases),
                         [](const testing::TestParamInfo<missing_case>& i) { return std::string(i.param.name); });

// A satellite below the dish's horizon has no chart, in either model, as it
// has no table: the page says so.
TEST(chart_below_horizon, says_the_dish_cannot_see_it)
{
    for (const char* model : {"", "M"}) {
        session s;
        s.term.type(std::string(model) + "SL179.99\r\rA241.07\r376.2858\r53\r\rO1992\rS\r").type("G");
        s.run();
        EXPECT_EQ(s.row(9, 3, 63), "The satellite is below the horizon at this dish (elevation -1") << model;
        for (int r = 3; r <= 24; ++r)
            EXPECT_EQ(s.row(r).find('\xC4'), std::string::npos) << "no track or axis, row " << r;
    }
}

} // namespace
