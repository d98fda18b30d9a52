// A satellite of an element file at the interactive screen: the S dialog
// choosing among the file's satellites, and the table of a moving
// satellite's next sun transits.
#include "session.h"
#include "outage/local.h"
#include "screens/transit_table.h"
#include "reports/element_file.h"
#include "text/format.h"
#include "reports/options.h"
#include "transit/next_transits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// An inclined satellite near 87 W, a station-kept one, a low orbiter
// (51.6 degrees, 15.5 revolutions a day) and a broken entry.
const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";
// A medium orbit of two revolutions a day, whose transits last minutes.
const std::string medium_orbit = HELIOTAB_SOURCE_DIR "/tests/screens/data/medium.tle";

// The program started as `heliotab --elements sats ARGS...` with `keys`
// typed, run until the keys run out.
struct started {
    session s;
    std::string error;
};

void start(started& r, const std::string& sat, const std::string& keys, const std::string& file = sats,
           const std::vector<std::string>& options = {})
{
    std::vector<std::string> words = {"heliotab", "--elements", file, "--season", "spring", "--year", "2027"};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), {sat, "", "Wilkes-Barre", "41.07", "76.2858", "3"});
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(p.error, "");
    std::FILE* err = std::tmpfile();
    r.error = refusal_text(load_elements(p.opt, err));
    std::fclose(err);
    ASSERT_EQ(r.error, "");
    r.s.term.type(keys);
    try {
        ::run(r.s.st, r.s.con, p.opt);
    } catch (const script_end&) {
    }
}

// The transits of the table's rows, read back: every row a transit, in
// time order, start <= peak <= end on the station's clock.
std::vector<std::string> table(const session& s)
{
    std::vector<std::string> rows;
    for (int r = 13; r <= 23; ++r) {
        const std::string row = s.row(r, 3, 79);
        if (row.find_first_not_of(' ') != std::string::npos)
            rows.push_back(row);
    }
    return rows;
}

TEST(transit_screen, lists_the_next_eleven_transits_of_a_low_satellite)
{
    started r;
    start(r, "99003", "");
    const session& s = r.s;
    EXPECT_EQ(s.row(10), transit_title);
    EXPECT_EQ(s.row(11), transit_head);
    EXPECT_NE(s.row(3).find("catalogue 99003  inclination 51.6000"), std::string::npos) << s.row(3);
    EXPECT_NE(s.row(3).find("epoch 2027-03-11T12:00:00.0Z"), std::string::npos) << s.row(3);
    EXPECT_NE(s.row(4).find("LOW ORBITER"), std::string::npos) << s.row(4);
    EXPECT_EQ(s.row(8, 11, 17), "       ") << "no pointing data for a moving satellite: " << s.row(8);
    EXPECT_NE(s.row(2).find("SUN TRANSITS"), std::string::npos) << s.row(2);

    // The same transits as the search, from 21 March 2027 on the station's clock.
    const transit_listing l = next_transits(s.st, 11);
    ASSERT_EQ(l.error, "");
    ASSERT_EQ(l.transits.size(), 11u);
    const std::vector<std::string> rows = table(s);
    ASSERT_EQ(rows.size(), 11u);
    const offset_fn clock = fixed_offset(0.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const transit& t = l.transits[i];
        EXPECT_EQ(rows[i].substr(0, 76), format_transit(t, clock).substr(0, 76)) << i;
        // Marked in its last column when more than 30 days from the
        // elements' epoch, 11 March 2027 12:00.
        EXPECT_EQ(rows[i].substr(76), std::fabs(t.peak - 1804766400.0) > 30 * 86400.0 ? "!" : " ") << rows[i];
        EXPECT_LE(t.start, t.peak);
        EXPECT_LE(t.peak, t.end);
        EXPECT_GE(t.peak, transits_from(s.st));
        if (i > 0) {
            EXPECT_LT(l.transits[i - 1].peak, t.peak) << i;
        }
    }
}

// A satellite whose orbit decays before its next transit: the table says
// when and why, and the chart page too.
TEST(transit_screen, a_satellite_that_fails_ends_its_list_with_why)
{
    started r;
    start(r, "falling", "", HELIOTAB_SOURCE_DIR "/tests/screens/data/decaying.tle");
    EXPECT_EQ(r.s.row(13, 3, 25), "The satellite fails at ") << r.s.row(13);
    EXPECT_NE((r.s.row(13) + r.s.row(14)).find("eccentricity"), std::string::npos) << r.s.row(14);
    r.s.term.type("G");
    r.s.resume();
    EXPECT_NE(r.s.row(11).find("The satellite fails at 2027-03-"), std::string::npos) << r.s.row(11);
}

// The elevation mask, from --min-elevation or the antenna dialog's item 6:
// row 2 shows the one in use, and the table lists the transits it lets
// through, none with the satellite below it at the peak.
TEST(transit_screen, follows_the_mask_of_the_option_and_the_dialog)
{
    const struct {
        std::vector<std::string> options;
        const char* keys;
        double mask;
        int bells;
    } cases[] = {
        {{}, "", 5.0, 0},
        {{"--min-elevation", "30"}, "", 30.0, 0},
        {{}, "A630\r\r", 30.0, 0},
        {{"--min-elevation", "30"}, "A60\r\r", 0.0, 0},
        {{"--min-elevation", "30"}, "A690.5\r6\r\r", 30.0, 2},
    };
    std::vector<std::string> at_5;
    for (const auto& c : cases) {
        started r;
        start(r, "99003", c.keys, sats, c.options);
        const session& s = r.s;
        EXPECT_EQ(s.st.min_elevation(), c.mask) << c.keys;
        EXPECT_EQ(s.bells(), c.bells) << c.keys;
        char mask[32];
        std::snprintf(mask, sizeof mask, "  mask %.1f\xF8", c.mask);
        EXPECT_NE(s.row(2).find(mask), std::string::npos) << c.keys << "\n" << s.row(2);

        const transit_listing l = next_transits(s.st, 11);
        std::vector<std::string> rows = table(s);
        ASSERT_FALSE(l.transits.empty()) << c.keys;
        EXPECT_LE(l.transits.back().peak, transits_from(s.st) + next_transits_days * 86400.0) << "two years ahead at most";
        // Fewer than eleven within two years of the elements' epoch (11
        // March 2027, before two years from the listing's start): the rows
        // after them say so.
        if (l.transits.size() < 11) {
            ASSERT_EQ(rows.size(), l.transits.size() + 2) << c.keys;
            EXPECT_EQ(rows[l.transits.size()].rfind(
                          "No more transits above the mask of " + fixed(c.mask, 0, 1) + "\xF8 before 2029-03-11:", 0),
                      0u)
                << rows[l.transits.size()];
            rows.resize(l.transits.size());
        }
        ASSERT_EQ(rows.size(), l.transits.size()) << c.keys;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].substr(0, 76), format_transit(l.transits[i], fixed_offset(0.0)).substr(0, 76))
                << c.keys << " " << i;
            EXPECT_GE(l.transits[i].elevation, c.mask - 1e-6) << c.keys << " " << i;
        }
        if (c.mask == 5.0)
            at_5 = rows;
        else
            EXPECT_NE(rows, at_5) << c.keys << ": another mask, other transits";
    }
}

TEST(transit_screen, formats_a_row_on_the_station_clock)
{
    // 2027-03-02 13:35:00.73 UTC, five hours behind: 08:35 local.
    transit t;
    t.start = 1803994499.94;
    t.peak = 1803994500.73;
    t.end = 1803994501.70;
    t.least_sep = 0.41234;
    const std::string row = format_transit(t, fixed_offset(5.0));
    EXPECT_EQ(row, padded("03/02/27   TUE     0.4123\xF8   08:34:59.94  08:35:00.73  08:35:01.70    1.76s", 77));
}

// S E takes another satellite of the file by number or name; a bad one is
// the bell and changes nothing; L and a longitude is the ideal satellite
// there again, with the season's table back.
TEST(transit_screen, the_satellite_dialog_chooses_among_the_file)
{
    const struct {
        const char* keys;
        int catalogue;     // the state's satellite after; 0 for none
        int bells;
        bool transits;
    } rows[] = {
        {"SEinclined 87w\r\r", 99001, 0, false},
        {"SE99001\r\r", 99001, 0, false},
        {"SE12345\r\r", 99003, 1, true},
        {"SEbroken one\r\r", 99003, 1, true},
        {"SE\r\r", 99003, 1, true},
        {"SL87\r\r", 0, 0, false},
        {"SE99001\rElow orbiter\r\r", 99003, 0, true},
    };
    for (const auto& c : rows) {
        started r;
        start(r, "99003", c.keys);
        const session& s = r.s;
        EXPECT_EQ(s.st.elements ? s.st.elements->catalogue : 0, c.catalogue) << c.keys;
        EXPECT_EQ(s.bells(), c.bells) << c.keys;
        EXPECT_EQ(s.row(10) == transit_title, c.transits) << c.keys << "\n" << s.row(10);
        if (!c.transits) {
            EXPECT_EQ(s.row(11, 1, 18), "|   DATE   | DAY |") << c.keys;
            EXPECT_NE(s.row(16).find("/27"), std::string::npos) << c.keys << "\n" << s.row(16);
        }
    }
}

// A geostationary satellite of the file stands at its mean longitude on
// the season's reference day: the longitude field follows a new season, as
// --print of that season shows it.
TEST(transit_screen, the_longitude_follows_the_season)
{
    const struct {
        const char* keys;
        const char* field;   // row 4's longitude
    } rows[] = {
        {"SE99002\r\rO2024\rS\r", " 87.2"},
        {"SE99002\r\rO2025\rS\r", "119.8"},
    };
    for (const auto& c : rows) {
        started r;
        start(r, "99001", c.keys);
        EXPECT_EQ(r.s.row(4, 68, 72), c.field) << c.keys << "\n" << r.s.row(4);
    }
}

// The satellite taken at E shows at once, before the dialog ends: its name,
// its longitude (none for a moving one), its elements in row 3, and its
// results: a moving one's transits, a geostationary one's season, and the
// ideal satellite's season again after L.
TEST(transit_screen, the_satellite_taken_shows_at_once)
{
    const struct {
        const char* from;
        const char* keys;
        const char* border;
        bool longitude;
        bool transits;     // the table of transits rather than of the season
        const char* row;   // in the table: what one of its rows shows
    } rows[] = {
        {"99003", "SE99001\r", "+-- catalogue 99001  inclination 4.5000", true, false, "02/17/27"},
        {"99001", "SE99003\r", "+-- catalogue 99003  inclination 51.6000", false, true, "0.5975\xF8"},
        {"99003", "SL87\r", "+-------------------------", true, false, "03/03/27"},
    };
    for (const auto& c : rows) {
        started r;
        start(r, c.from, c.keys);
        const session& s = r.s;
        EXPECT_EQ(s.row(3).rfind(c.border, 0), 0u) << c.keys << "\n" << s.row(3);
        EXPECT_EQ(s.row(4, 68, 73).find_first_not_of(' ') != std::string::npos, c.longitude)
            << c.keys << "\n" << s.row(4);
        EXPECT_NE(s.row(10).find(c.transits ? "Next Eleven Sun Transits" : "Predicted Sun Outage Time Window"),
                  std::string::npos)
            << c.keys << "\n" << s.row(10);
        EXPECT_EQ(s.row(25).rfind("EDIT <N>ame", 0), 0u) << c.keys << ": still in the dialog\n" << s.row(25);
        bool found = false;
        for (int k = 13; k <= 23; ++k)
            found = found || s.row(k).find(c.row) != std::string::npos;
        EXPECT_TRUE(found) << c.keys << ": no row with " << c.row;
    }
}

// M at a satellite of an element file: the precise model stays, with the
// bell and why on the command line.
TEST(transit_screen, model_key_says_why_elements_stay_precise)
{
    started r;
    start(r, "99001", "M");
    EXPECT_EQ(r.s.st.model(), model_kind::precise);
    EXPECT_EQ(r.s.bells(), 1);
    EXPECT_EQ(r.s.term.paused_row(25),
              padded("Elements have the precise model only; for the classic, give a longitude at S L"));
}

// While E asks for a satellite, the file's satellites stand in the
// table's place, a number and a name each; once the entry is taken the
// table is back.
TEST(transit_screen, the_satellite_dialog_offers_the_files_satellites)
{
    started asking;
    start(asking, "99003", "SE");
    const session& s = asking.s;
    EXPECT_EQ(s.row(13, 3, 39), padded(" 99001  INCLINED 87W", 37));
    EXPECT_EQ(s.row(14, 3, 39), padded(" 99002  OLD 87W", 37));
    EXPECT_EQ(s.row(15, 3, 39), padded(" 99003  LOW ORBITER", 37));
    EXPECT_EQ(s.row(16, 3, 79), std::string(77, ' '));
    EXPECT_EQ(s.row(25, 1, 31), "ENTER Catalogue Number or Name:");

    // The sets of a history are offered once.
    started history;
    start(history, "99001", "SE", HELIOTAB_SOURCE_DIR "/tests/command_line/data/history.tle");
    EXPECT_EQ(history.s.row(13, 3, 39), padded(" 99001  INCLINED 87W", 37));
    EXPECT_EQ(history.s.row(14, 3, 39), padded(" 99005  OTHER", 37));
    EXPECT_EQ(history.s.row(15, 3, 79), std::string(77, ' '));

    // A reason too long for the command line stands whole in the table's
    // place while it shows, without the file's name; the command line keeps
    // its advice whole.
    started refused;
    start(refused, "99003", "SE12345\r");
    EXPECT_EQ(refused.s.term.paused_row(15).substr(4, 74).find("no satellite with the number 12345 among its 3; give"),
              0u)
        << refused.s.term.paused_row(15);
    EXPECT_NE(refused.s.term.paused_row(16).find("whole name from the file"), std::string::npos)
        << refused.s.term.paused_row(16);
    EXPECT_EQ(refused.s.term.paused_row(25),
              padded("no satellite with...; give a catalogue number or a whole name from the file"));

    started picked;
    start(picked, "99003", "SE12345\r");
    EXPECT_EQ(picked.s.row(10), transit_title);
    EXPECT_EQ(picked.s.row(13).find("INCLINED 87W"), std::string::npos) << picked.s.row(13);
    EXPECT_EQ(table(picked.s).size(), 11u);
}

} // namespace

namespace {

// G: the chart of the table's central transit, Right and Left stepping
// through the others (no further than the ends); an inclined satellite's
// season chart with its day's figure in the box at the top left, a box that
// hides no track and whose edge looks like none. Row 2 ends in the scale
// of rows and columns, however long the transit.
TEST(transit_screen, charts_the_transit_chosen_and_the_inclined_figure)
{
    constexpr int right = 77, left = 75;
    const struct {
        const char* sat;
        std::vector<int> keys;
        const char* row2;    // how row 2 of the chart page starts
    } rows[] = {
        {"99003", {'G'}, " TRANSIT 6 of 11  08/30/27"},
        {"99003", {'G', 0, right}, " TRANSIT 7 of 11  10/11/27"},
        {"99003", {'G', 0, right, 0, right, 0, left, 0, left, 0, left}, " TRANSIT 5 of 11  08/07/27"},
        {"99003", {'G', 0, left, 0, left, 0, left, 0, left, 0, left, 0, left}, " TRANSIT 1 of 11  04/11/27"},
        {"99003", {'G', 0, right, 0, right, 0, right, 0, right, 0, right}, " TRANSIT 11/11  "},
        {"99001", {'G'}, " SPRING 2027  PRECISE MODEL"},
        {"99010", {'G'}, " TRANSIT 6/11  06/13/28 22:58:22  least 0.708\xF8  203.98 s"},
    };
    for (const auto& c : rows) {
        started r;
        const bool medium = std::string(c.sat) == "99010";
        start(r, c.sat, "", medium ? medium_orbit : sats);
        for (int k : c.keys)
            r.s.term.type({k});
        r.s.resume();
        const session& s = r.s;
        EXPECT_EQ(s.row(2).substr(0, std::strlen(c.row2)), c.row2) << c.sat << "\n" << s.row(2);
        const std::string row2 = s.row(2).substr(0, s.row(2).find_last_not_of(' ') + 1);
        EXPECT_TRUE(row2.ends_with("\xF8/col") && row2.find("\xF8/row  ") != std::string::npos) << row2;
        std::string plot;
        for (int row = 3; row <= 21; ++row)
            plot += s.row(row);
        const bool moving = std::string(c.sat) != "99001";
        EXPECT_EQ(plot.find('\x0F') != std::string::npos, moving) << "the sun at the peak";
        EXPECT_EQ(plot.find('\xFE') != std::string::npos, !moving) << "the satellite's day";
        if (!moving) {
            EXPECT_NE(s.row(11).find("\xFE N\xF1" "5.0"), std::string::npos) << s.row(11);
            // The box's edge (columns 4 and 22, rows 3 and 11) is shaded, and
            // a day's track within its rows goes on through it.
            EXPECT_EQ(s.row(3, 4, 22), std::string(19, '\xB0'));
            for (int row = 4; row <= 10; ++row) {
                EXPECT_EQ(s.row(row, 4, 4), "\xB0") << row;
                EXPECT_EQ(s.row(row, 22, 22), "\xB0") << row;
                if (s.row(row, 1, 2) != "  ") {   // a day's label: its track
                    EXPECT_NE(s.row(row, 5, 21).find('\xC4'), std::string::npos) << "day " << s.row(row, 1, 2);
                }
            }
        }
    }
}

} // namespace
