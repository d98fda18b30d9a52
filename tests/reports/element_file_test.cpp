// A satellite of an element file: the command line that names it, the
// checks of its elements before anything is predicted, and what the
// reports add for it.
#include "session.h"
#include "reports/element_file.h"
#include "command_line/heliotab.h"
#include "reports/options.h"
#include "command_line/report.h"
#include "file_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An inclined satellite near 87 W with elements of 1 March 2027, a
// station-kept one whose elements are of 2024, a low orbiter, and an entry
// with a broken checksum.
const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";
// A synchronous satellite inclined by 41 degrees (a QZSS orbit).
const std::string inclined_sync = HELIOTAB_SOURCE_DIR "/tests/command_line/data/inclined_sync.tle";
const sys_date day{2027, 1, 5};

struct loaded {
    parsed p;
    std::string error;    // the command line's or the loading's
    std::string warnings;
};

loaded load(std::vector<std::string> words)
{
    words.insert(words.begin(), "heliotab");
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    loaded l{parse_options(static_cast<int>(argv.size()), argv.data()), {}, {}};
    l.error = l.p.error;
    if (!l.error.empty())
        return l;
    std::FILE* err = std::tmpfile();
    l.error = refusal_text(load_elements(l.p.opt, err));
    l.warnings = read_back(err);
    return l;
}

std::vector<std::string> station(const std::string& sat, const std::string& year = "2027")
{
    return {"--elements", sats, "--season", "spring", "--year", year, "--json", sat, "", "Wilkes-Barre",
            "41.07", "76.2858", "3"};
}

TEST(elements_option, refuses_what_it_cannot_predict)
{
    const struct {
        std::vector<std::string> words;
        const char* says;
    } rows[] = {
        {station("12345"), "no satellite with the number 12345"},
        {station("99004"), "skipped"},
        {station("low orbiter"), "not geostationary"},
        {{"--elements", inclined_sync, "--season", "spring", "--year", "2027", "--json", "99100", "", "Tokyo", "35.68",
          "-139.69", "1.2"},
         "inclined by 41.0 degrees, so the sun meets it in months of its own"},
        {station("99002"), "more than two years is refused"},
        {{"--elements", "/nonexistent/sats.tle", "99001"}, "cannot read the file: No such file or directory; give the path of a readable element file"},
        {{"--elements", sats}, "give the satellite's catalogue number or name"},
        {{"--elements", sats, "--model", "classic", "99001"}, "precise model only"},
        {{"--pointing", "mean", "87"}, "only for a satellite of --elements"},
        {{"--elements", sats, "--pointing", "fixed", "99001"}, "give track"},
    };
    for (const auto& r : rows) {
        const loaded l = load(r.words);
        EXPECT_NE(l.error.find(r.says), std::string::npos) << r.says << ": " << l.error;
        EXPECT_FALSE(l.p.opt.satellite.has_value()) << r.says;
    }
}

// The satellite by number or by name, whatever the case; its longitude and
// name stand in the arguments; stale elements and skipped entries are
// warnings, and the prediction goes on.
// Options that do not fit the satellite taken are warnings: a mask for a
// geostationary satellite, which has no transits; a dish fixed at the mean
// position of a satellite that leaves its beam each day.
TEST(elements_option, warns_of_options_that_do_not_fit_the_satellite)
{
    const auto listing = [](std::vector<std::string> extra, const char* size) {
        std::vector<std::string> w = {"--elements", sats, "--from", "2027", "--to", "2027", "--csv"};
        w.insert(w.end(), extra.begin(), extra.end());
        w.insert(w.end(), {"99001", "", "Wilkes-Barre", "41.07", "76.2858", size});
        return w;
    };
    const char* mask = "--min-elevation: satellite 99001 (INCLINED 87W) is geostationary and has no transits";
    const char* fixed = "--pointing mean: satellite 99001 (INCLINED 87W): it strays ";
    const struct {
        std::vector<std::string> words;
        const char* warning;   // empty: neither
    } cases[] = {
        {listing({"--min-elevation", "10"}, "3"), mask},
        {listing({"--pointing", "mean"}, "3"), fixed},
        {listing({"--pointing", "mean"}, "0.3"), ""},   // a beam of 17.5 degrees holds it
        {listing({"--pointing", "track"}, "3"), ""},
        {listing({}, "3"), ""},
    };
    for (const auto& c : cases) {
        const loaded l = load(c.words);
        ASSERT_EQ(l.error, "") << c.warning;
        for (const char* w : {mask, fixed})
            EXPECT_EQ(l.warnings.find(w) != std::string::npos, w == c.warning) << l.warnings;
    }
}

TEST(elements_option, takes_the_satellite_and_warns_of_what_is_doubtful)
{
    for (const char* key : {"99001", "inclined 87w"}) {
        const loaded l = load(station(key));
        ASSERT_EQ(l.error, "") << key;
        ASSERT_TRUE(l.p.opt.satellite.has_value());
        EXPECT_EQ(l.p.opt.satellite->catalogue, 99001);
        EXPECT_EQ(l.p.opt.given.satellite.name, "INCLINED 87W");
        EXPECT_NEAR(l.p.opt.given.satellite.longitude.value_or(0.0), 87.0, 1.0);
        EXPECT_NEAR(l.p.opt.elements_age_days, 19.75, 1e-9);   // 1 March 06:00 to 21 March
        EXPECT_NE(l.warnings.find("line is damaged"), std::string::npos) << l.warnings;
        EXPECT_EQ(l.warnings.find("give newer elements"), std::string::npos) << l.warnings;
    }
    // The precise model's own options are no warning with elements.
    std::vector<std::string> precise_options = station("99001");
    precise_options.insert(precise_options.begin(), {"--days", "5", "--height", "300", "--beam-k", "65"});
    const loaded implied = load(precise_options);
    ASSERT_EQ(implied.error, "");
    EXPECT_TRUE(implied.p.warnings.empty()) << implied.p.warnings.front();

    const loaded old = load(station("99002", "2025"));
    ASSERT_EQ(old.error, "");
    EXPECT_NE(old.warnings.find("385.8 days from the season's reference day 2025-03-21"), std::string::npos)
        << old.warnings;
    EXPECT_NE(old.warnings.find("give newer elements"), std::string::npos) << old.warnings;
    // Elements newer than the season are not to be made newer.
    std::vector<std::string> earlier = station("99001", "2026");
    earlier[3] = "fall";
    const loaded newer = load(earlier);
    ASSERT_EQ(newer.error, "");
    EXPECT_NE(newer.warnings.find("days from the season's reference day 2026-09-22"), std::string::npos)
        << newer.warnings;
    EXPECT_NE(newer.warnings.find("give elements from nearer the season"), std::string::npos) << newer.warnings;
    EXPECT_EQ(newer.warnings.find("newer elements"), std::string::npos) << newer.warnings;

    // A listing's rows are judged one by one as it is written (listing
    // tests); loading its elements says nothing of their age.
    for (const char* from : {"2027-06-01", "2026"}) {
        const loaded l = load({"--elements", sats, "--from", from, "--to", "2027-12-31", "--csv", "99003", "",
                               "Wilkes-Barre", "41.07", "76.2858", "3"});
        ASSERT_EQ(l.error, "") << from;
        EXPECT_EQ(l.warnings.find("give newer elements"), std::string::npos) << l.warnings;
    }
}

// The reports of such a satellite: the precise model, the orbit's facts
// and where the satellite stands at each peak.
TEST(elements_option, reports_the_satellite_and_its_place_at_each_peak)
{
    loaded l = load(station("99001"));
    ASSERT_EQ(l.error, "");
    const std::string json = make_report(l.p.opt, day);
    for (const char* part : {"\"model\": \"precise\"", "\"catalogue\": 99001", "\"epoch\": \"2027-03-01T06:00:00.0Z\"",
                             "\"inclination\": 4.5000", "\"pointing\": \"track\"", "\"elements_age_days\": 19.8",
                             "\"satellite_azimuth\": 19", "\"satellite_elevation\": 3"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;

    l.p.opt.out = output::csv;
    const std::string csv = make_report(l.p.opt, day);
    const std::string head = csv.substr(0, csv.find('\n'));
    EXPECT_NE(head.find(",catalogue,epoch,inclination,satellite_azimuth,satellite_elevation"), std::string::npos)
        << head;
    EXPECT_NE(csv.find(",99001,2027-03-01T06:00:00.0Z,4.5000,19"), std::string::npos) << csv;

    // --print is the screen, the elements' border on row 3 among it.
    l.p.opt.out = output::print;
    const std::string print = make_report(l.p.opt, day);
    EXPECT_NE(print.find("+-- catalogue 99001  inclination 4.5000\u00b0  epoch 2027-03-01T06:00:00.0Z"),
              std::string::npos)
        << print;
}

// In the program the satellite's season is on the first screen; M, which
// would take the classic model, only rings the bell.
TEST(elements_option, keeps_the_precise_model_at_the_keyboard)
{
    std::vector<std::string> words = station("99001");
    words.erase(words.begin() + 6);   // --json: the program itself
    loaded l = load(words);
    ASSERT_EQ(l.error, "");
    session s;
    s.term.type("M");
    try {
        ::run(s.st, s.con, l.p.opt);
    } catch (const script_end&) {
    }
    EXPECT_EQ(s.bells(), 1);
    EXPECT_EQ(s.st.model(), model_kind::precise);
    EXPECT_NE(s.row(2).find("PRECISE MODEL"), std::string::npos) << s.row(2);
    EXPECT_NE(s.row(4).find("INCLINED 87W"), std::string::npos) << s.row(4);
    EXPECT_NE(s.row(16).find("02/17/27"), std::string::npos) << s.row(16);
}

// The frame's top border names the elements; elements far from the
// season's reference day are marked stale there, with how far, and more
// than two years away they are not used: a notice stands in place of the
// table, as the reports refuse them, whether the season is typed at O or
// given on the command line (which does not end the program).
TEST(elements_option, border_marks_stale_elements)
{
    struct row {
        const char* sat;
        const char* year;
        const char* border;
        const char* notice;   // row 17; empty: none
        const char* lng = "76.2858";   // the dish's; east of Japan the satellite is below the horizon
    };
    for (const row& r : {row{"99001", "2027", "epoch 2027-03-01T06:00:00.0Z", ""},
                         row{"99001", "2026", "epoch 2027-03-01 STALE 345 d", ""},
                         row{"99001", "2030", "epoch 2027-03-01 STALE 1116 d",
                             "The elements (epoch 2027-03-01) lie 1116 days from this season:"},
                         row{"99003", "2030", "epoch 2027-03-11 STALE 1106 d",
                             "The elements (epoch 2027-03-11) lie 1106 days from this season:"},
                         // Where elements that old place the satellite says nothing: their age is the notice.
                         row{"99001", "2030", "epoch 2027-03-01 STALE 1116 d",
                             "The elements (epoch 2027-03-01) lie 1116 days from this season:", "-139.69"},
                         // No season: a moving satellite's transits from today, 27 February 1992.
                         row{"99003", "", "epoch 2027-03-11T12:00:00.0Z",
                             "The elements (epoch 2027-03-11) lie 12796 days from today:"}}) {
        for (const bool typed : {true, false}) {
            std::vector<std::string> words = station(r.sat, typed ? "2027" : r.year);
            words[11] = r.lng;
            words.erase(words.begin() + 6);   // --json: the program itself
            if (*r.year == '\0')
                words.erase(words.begin() + 2, words.begin() + 6);   // --season and --year
            loaded l = load(words);
            ASSERT_EQ(l.error, "") << r.year << (typed ? " typed" : " given");
            session s;
            if (typed && *r.year != '\0')
                s.term.type("O" + std::string(r.year) + "\rS\r");
            try {
                ::run(s.st, s.con, l.p.opt);
            } catch (const script_end&) {
            }
            EXPECT_NE(s.row(3).find(r.border), std::string::npos) << s.row(3);
            if (*r.notice == '\0') {
                EXPECT_EQ(s.row(17).find("The elements"), std::string::npos) << s.row(17);
                // Each day more than 30 days from the epoch is marked in the
                // row's last column, and row 2 says what the mark is.
                const bool stale = std::string(r.border).find("STALE") != std::string::npos;
                if (std::string(r.sat) == "99001") {
                    for (int k = 13; k <= 23; ++k)
                        if (s.row(k).find("/27") != std::string::npos || s.row(k).find("/26") != std::string::npos) {
                            EXPECT_EQ(s.row(k)[78], stale ? '!' : ' ') << s.row(k);
                        }
                    EXPECT_EQ(s.row(2).find("! STALE") != std::string::npos, stale) << s.row(2);
                }
            } else {
                EXPECT_NE(s.row(17).find(r.notice), std::string::npos) << s.row(17);
                EXPECT_NE(s.row(18).find("more than two years is refused"), std::string::npos) << s.row(18);
                for (int k : {13, 14, 15, 16, 19, 20, 21, 22, 23})
                    EXPECT_EQ(s.row(k).substr(2, 74), std::string(74, ' ')) << s.row(k);
            }
        }
    }
}

// A history (three sets of 99001, of 1 January, 1 March and 1 September
// 2027, not in that order) is one satellite, by number or name; each season
// runs on the set nearest it, and the border says so. A name that two
// satellites share stays ambiguous.
TEST(elements_option, takes_a_history_and_runs_each_season_on_its_nearest_set)
{
    const std::string history = HELIOTAB_SOURCE_DIR "/tests/command_line/data/history.tle";
    const auto words = [&](const char* key, const char* season) {
        return std::vector<std::string>{"--elements", history, "--season", season, "--year", "2027", key, "",
                                        "Wilkes-Barre", "41.07", "76.2858", "3"};
    };
    const struct {
        const char* key;
        const char* season;
        const char* border;
    } cases[] = {
        {"99001", "spring", "+-- catalogue 99001  incl. 4.50\xF8  history of 3, epoch 2027-03-01 ---"},
        {"inclined 87w", "fall", "+-- catalogue 99001  incl. 4.60\xF8  history of 3, epoch 2027-09-01 ---"},
    };
    for (const auto& c : cases) {
        loaded l = load(words(c.key, c.season));
        ASSERT_EQ(l.error, "") << c.key;
        ASSERT_TRUE(l.p.opt.satellite.has_value());
        EXPECT_EQ(l.p.opt.satellite->history.size(), 3u);
        EXPECT_EQ(l.warnings.find("give newer elements"), std::string::npos) << l.warnings;
        session s;
        try {
            ::run(s.st, s.con, l.p.opt);
        } catch (const script_end&) {
        }
        EXPECT_EQ(s.row(3).rfind(c.border, 0), 0u) << s.row(3);
        // The report says it is a history and which set each row ran on.
        std::vector<std::string> json_words = words(c.key, c.season);
        json_words.insert(json_words.begin(), "--json");
        loaded j = load(json_words);
        ASSERT_EQ(j.error, "");
        const std::string json = make_report(j.p.opt, day);
        const std::string epoch = std::string(c.season) == "spring" ? "2027-03-01" : "2027-09-01";
        EXPECT_NE(json.find("\"epoch\": \"" + epoch + "T06:00:00.0Z\""), std::string::npos) << json.substr(0, 400);
        EXPECT_NE(json.find("\"history_sets\": 3"), std::string::npos) << json.substr(0, 400);
        EXPECT_NE(json.find("\"elements_epoch\": \"" + epoch), std::string::npos);
    }
    std::vector<std::string> shared = words("99001", "spring");
    std::ifstream in(history);
    std::ofstream(testing::TempDir() + "shared.tle")
        << in.rdbuf() << "INCLINED 87W\n"
        << "1 99003U 27001A   27070.50000000  .00000000  00000-0  00000-0 0  9992\n"
        << "2 99003  51.6000  90.0000 0005000  10.0000 200.0000 15.50000000   104\n";
    shared[1] = testing::TempDir() + "shared.tle";
    shared[6] = "Inclined 87W";
    const loaded ambiguous = load(shared);
    EXPECT_NE(ambiguous.error.find("is ambiguous: it matches 99001 (line 1), 99001 (line 4), 99001 (line 7), 99003 "
                                   "(line 13)"),
              std::string::npos)
        << ambiguous.error;
}

} // namespace
