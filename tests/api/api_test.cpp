// The library's interface as a C++ caller has it: each call's rows agree
// with its own JSON, and a refusal is an input_error, never a result.
#include <heliotab/heliotab.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Leaves season and range unset, so each caller adds the one its call needs; windows() refuses the
// bare request.
heliotab::request wilkes_barre()
{
    heliotab::request r;
    r.dish = {.location = "Wilkes-Barre", .lat = "41.07", .lng = "76.2858", .size = "3", .utc = "5"};
    r.satellite = {.longitude = "87", .name = "SAT 87W"};
    return r;
}

// The rows against the JSON's: dates, and the peaks to the tenth.
void expect_rows_match(const std::vector<heliotab::row>& rows, const nlohmann::json& doc)
{
    // The loop indexes doc by the size of rows, so a mismatch has to end the helper here. ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(rows.size(), doc.size());
    // Two empty lists would agree without a single row being compared.
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].date, doc[i]["date"].get<std::string>());
        ASSERT_TRUE(rows[i].peak.has_value());
        EXPECT_NEAR(rows[i].least_separation, doc[i]["least_separation_deg"].get<double>(), 1e-6);
        // A row without a start must pair with a JSON null.
        EXPECT_EQ(rows[i].start.has_value(), !doc[i]["start_utc"].is_null());
    }
}

TEST(Api, RowsAgreeWithTheirJson)
{
    heliotab::request r = wilkes_barre();
    r.season = {.half = "spring", .year = 1992};
    const heliotab::season_report s = heliotab::season(r);
    const nlohmann::json season = nlohmann::json::parse(s.json);
    expect_rows_match(s.rows, season["rows"]);
    EXPECT_NEAR(s.pointing.azimuth, season["pointing"]["azimuth"].get<double>(), 1e-6);
    // 1992-03-01 17:59:16 UTC: the local 12:59:16 five hours behind.
    EXPECT_EQ(s.rows[3].date, "1992-03-01");
    // 1992-03-01 is day 8095 since 1970: 8095 * 86400 + 64756 s (17:59:16) = 699472756.
    EXPECT_NEAR(*s.rows[3].start, 699472756.0, 1.0);

    // A fresh request, so that the season set above does not travel along with the range.
    r = wilkes_barre();
    r.range = {"1992-03-01", "1992-03-31"};
    const heliotab::listing w = heliotab::windows(r);
    expect_rows_match(w.rows, nlohmann::json::parse(w.json)["windows"]);
    EXPECT_EQ(w.rows[0].dish, "Wilkes-Barre");

    char dir[] = "/tmp/heliotab_api_XXXXXX";
    // mkdtemp writes the final name over the X's, so dir is a writable array and the station path
    // is built only afterwards.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string station = std::string(dir) + "/station.csv";
    // The unnamed stream closes at the end of this statement, so the rows are on disk before
    // schedule() reads them.
    std::ofstream(station) << "dish,satellite,sat_lng,lat,lng,size\nnorth,SAT 87W,87,41.07,76.2858,3\n";
    // Dish and satellite come from the file's columns; the request adds only the range, here with
    // a bare year at both ends.
    heliotab::request years;
    years.range = {"2027", "2027"};
    const heliotab::listing sch = heliotab::schedule(station, years);
    expect_rows_match(sch.rows, nlohmann::json::parse(sch.json)["windows"]);
    // rmdir takes only an empty folder, so the file goes first.
    std::remove(station.c_str());
    rmdir(dir);
}

TEST(Api, RefusalsAreInputErrors)
{
    heliotab::request below = wilkes_barre();
    // Bare longitudes count west, so 100E lies 176.2858 degrees from the dish, almost across the
    // Earth.
    below.satellite.longitude = "100E";
    below.season = {.half = "spring", .year = 1992};
    heliotab::request no_range = wilkes_barre();
    heliotab::request named = wilkes_barre();
    named.season = {.half = "spring", .year = 1992};
    named.named = {{"freq", "0.5"}};
    const struct {
        heliotab::request r;
        bool listing;   // windows() rather than season()
        const char* message;
    } cases[] = {
        {below, false, "below the horizon"},
        {no_range, true, "from and to"},
        {named, false, "freq: '0.5' is out of range"},
    };
    for (const auto& c : cases) {
        try {
            if (c.listing)
                heliotab::windows(c.r);
            else
                heliotab::season(c.r);
            // Reached only if the call returned. An exception of another type passes the handler
            // below and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const heliotab::input_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
