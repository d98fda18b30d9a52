// The server's answers, called in process: the API against the command
// line's own reports, the refusals, the feed's caching, the station file
// read again when it changes, and the escaping of the page.
#include "console/clock.h"
#include "serve/html.h"
#include "input/input.h"
#include "serve/routes.h"
#include "reports/element_file.h"
#include "reports/options.h"
#include "command_line/report.h"
#include "reports/schedule_run.h"
#include "command_line/serve_cmd.h"
#include "text/format.h"
#include "file_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// 2027-02-25T00:00:00Z: a few days before the spring windows of the dishes below.
constexpr double test_now = 1803513600.0;

// The first dish's name holds markup, so that a page or link that forgets to escape it is caught.
// Its zone matters too: the feed and the page's days are expected in America/New_York, the zone of
// the first dish, and not in that of West.
const char station_text[] = "dish,satellite,sat_lng,lat,lng,size,zone\n"
                            "East <script>,SAT 87W,87,41.07,76.2858,3,America/New_York\n"
                            "West,Galaxy 15,133,34.05,118.25,4.5,America/Los_Angeles\n";

// The doors of the command line with the clock alone replaced, so that what hangs on the present
// moment (the default years, the next window, the days shown) comes out the same on whatever day
// the tests run.
serve_doors test_doors()
{
    serve_doors d = command_line_doors();
    d.now = [] { return test_now; };
    return d;
}

// Runs the command line's own path from words to report, for a server's answer to be compared with
// byte for byte. It takes today from the system while the server under test stands at test_now, so
// the words given to it should name their season and year, as those of its callers here do.
std::string cli_report(std::vector<const char*> argv)
{
    // The words are given without the program's name, which parse_options expects first as main
    // receives it.
    argv.insert(argv.begin(), "heliotab");
    parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    // Satellites are loaded only when the words themselves were accepted and name an element file.
    // A refusal of the file lands in the same p.error, so the one check below covers both steps.
    if (p.error.empty() && !p.opt.given.satellite.elements.empty())
        p.error = refusal_text(load_elements(p.opt, std::tmpfile()));
    EXPECT_EQ(p.error, "");
    return make_report(p.opt, system_today());
}

// The text that run_schedule writes for these words, made at `now`.
std::string cli_schedule(std::vector<const char*> argv, double now)
{
    argv.insert(argv.begin(), "heliotab");
    const parsed p = parse_options(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(p.error, "");
    char* text = nullptr;
    std::size_t size = 0;
    // run_schedule writes to a FILE, and open_memstream gives one that grows a buffer in memory.
    // Text and size are settled only once the stream is flushed or closed, so out is closed before
    // the string is built, and the buffer is then the caller's to free.
    std::FILE* out = open_memstream(&text, &size);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(run_schedule(p.opt, now, out, err), 0);
    std::fclose(out);
    std::fclose(err);
    std::string s(text, size);
    std::free(text);
    return s;
}

// A calendar with the served feed's own lines, its name and its zone, where
// they stand: after the head.
std::string named_calendar(std::string ics, const std::string& name, const std::string& zone)
{
    // The schedule's own calendar lacks the two lines a served feed adds, so they are put in right
    // after this line, where the feed has them; the calendars can then be compared whole. The text
    // must hold the line.
    const std::string head = "METHOD:PUBLISH\r\n";
    ics.insert(ics.find(head) + head.size(), "X-WR-CALNAME:" + name + "\r\nX-WR-TIMEZONE:" + zone + "\r\n");
    return ics;
}

// The links of a page from the element of this id on.
std::vector<request> links_of(const std::string& page);
std::vector<request> links_after(const std::string& page, const std::string& id)
{
    // An empty id stands for the whole text, which lets a caller pass a piece of a page already
    // cut. An id that is not on the page gives no links, so callers check the count before they
    // take one by its place.
    const std::size_t at = id.empty() ? 0 : page.find("id=\"" + id + "\"");
    return at == std::string::npos ? std::vector<request>{} : links_of(page.substr(at));
}

// A request with its path and parameters alone. The Accept, the conditional headers and the
// deadline keep their defaults; a test that needs one sets it on the request returned.
request get(std::string path, query_params params = {})
{
    request r;
    r.path = std::move(path);
    r.params = std::move(params);
    return r;
}

// The requests of a page's links as a browser sends them: each href
// unescaped, its path percent-decoded, its query read as the server reads it.
std::vector<request> links_of(const std::string& page)
{
    std::vector<request> links;
    const std::string mark = "href=\"";
    // Each link is undone in the reverse of the order in which it was made: entities first, then
    // the cut at the question mark, then the percent signs of the path. Another order would
    // misread a name that holds a question mark or an ampersand.
    for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
        const std::size_t from = at + mark.size();
        const std::string escaped = page.substr(from, page.find('"', from) - from);
        static const std::map<std::string, char> entities = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"#39", '\''}};
        std::string href;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const std::size_t semi = escaped.find(';', i);
            // Text is unescaped in one pass. For "&amp;lt;" the entity amp gives '&' and i moves
            // to its semicolon, so the "lt;" after it is copied as it stands and the result is
            // "&lt;", not "<". An ampersand that begins none of the five known entities is kept as
            // a plain character.
            const auto e = escaped[i] == '&' && semi != std::string::npos
                               ? entities.find(escaped.substr(i + 1, semi - i - 1))
                               : entities.end();
            href += e == entities.end() ? escaped[i] : e->second;
            if (e != entities.end())
                i = semi;
        }
        // The cut comes before the percent-decoding, so that a "%3F" in a dish's name stays part
        // of the path instead of beginning a query. Without a question mark mark_at is npos: the
        // path is then the whole href and the parameters stay empty.
        const std::size_t mark_at = href.find('?');
        request r;
        const std::string path = href.substr(0, mark_at);
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '%') {
                // Two hex digits follow each percent sign of a path made by the page: "%20" gives
                // 32, a space. A sign followed by anything that is not hex would make std::stoi
                // throw and so fail the test.
                r.path += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                r.path += path[i];
            }
        }
        if (mark_at != std::string::npos)
            r.params = parse_query(std::string_view(href).substr(mark_at + 1));
        links.push_back(std::move(r));
    }
    return links;
}

// Gives each test a folder of its own with a station file in it and a watch on that file. The
// watch is built from the doors as they are at that moment, so a test that changes the planning,
// the clock or the log of its doors calls watch_of again afterwards.
class station_dir : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test's name are both in the folder's name, so that tests run
        // at the same time in several processes do not write over one another's station file.
        dir = fs::temp_directory_path() / ("heliotab_serve_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        file = (dir / "station.csv").string();
        watch = watch_of(station_text, doors);
    }
    // The file rewritten as `text`, watched as the server with `d` watches it.
    std::unique_ptr<station_watch> watch_of(const std::string& text, const serve_doors& d) const
    {
        write(text);
        // The second argument is the name that messages and calendars show in place of the full
        // path; tests below check that no folder appears in them. This watch logs to a temporary
        // file that no test reads: those that check a log give one to command_line_doors.
        return std::make_unique<station_watch>(file, "station.csv", d.zone, d.clock, std::tmpfile(), d.planning);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before the next statement looks at it. Binary mode keeps the bytes as given.
    void write(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    // The time in whole seconds, as the dates of HTTP headers and calendar stamps have it; the
    // file system may keep a fraction that no header could show.
    std::time_t mtime() const
    {
        struct stat st;
        ::stat(file.c_str(), &st);
        return st.st_mtim.tv_sec;
    }

    serve_doors doors = test_doors();
    fs::path dir;
    std::string file;
    std::unique_ptr<station_watch> watch;
};

// One season asked for in two ways, as parameters of a request and as words of the command line,
// which must give the same report.
struct season_case {
    const char* what;
    query_params params;
    // The first word must be --json: csv_cells writes --csv over it to get the same season as a
    // table.
    std::vector<const char*> command_line;   // --json and its words
};

// The second case is also taken by its place, as season_cases[1], by the test of escaping, since
// its two names hold markup and an ampersand; a new case belongs at the end. The third leaves out
// both names, which on the command line must still hold their places as empty words.
const season_case season_cases[] = {
    {"classic, fixed hours",
     {{"sat_lng", "87"}, {"sat_name", "SAT 87W"}, {"location", "Wilkes-Barre"}, {"lat", "41.07"}, {"lng", "76.2858"},
      {"size", "3"}, {"season", "spring"}, {"year", "1992"}, {"utc", "5"}},
     {"--json", "--utc", "5", "--season", "spring", "--year", "1992", "87", "SAT 87W", "Wilkes-Barre", "41.07",
      "76.2858", "3"}},
    {"precise, zone and receive chain",
     {{"model", "precise"}, {"tz", "America/New_York"}, {"season", "fall"}, {"year", "2027"}, {"sat_lng", "101"},
      {"sat_name", "G <b>19</b>"}, {"location", "Ost & West"}, {"lat", "410412"}, {"lng", "7617.148"}, {"size", "2.4"},
      {"freq", "12"}, {"beam_k", "65"}, {"height", "120"}, {"tsys", "90"}, {"feed_loss", "0.5"}, {"threshold", "3"},
      {"days", "7"}},
     {"--json", "--model", "precise", "--tz", "America/New_York", "--season", "fall", "--year", "2027", "--freq",
      "12", "--beam-k", "65", "--height", "120", "--tsys", "90", "--feed-loss", "0.5", "--threshold", "3", "--days",
      "7", "--", "101", "G <b>19</b>", "Ost & West", "410412", "7617.148", "2.4"}},
    {"names left out",
     {{"sat_lng", "87"}, {"lat", "41.07"}, {"lng", "76.2858"}, {"size", "3"}, {"season", "s"}, {"year", "2030"},
      {"sun_temp", "50000"}},
     {"--json", "--season", "s", "--year", "2030", "--sun-temp", "50000", "87", "", "", "41.07", "76.2858", "3"}},
};

// The body is compared as text, not as parsed JSON, so the order of keys, the digits and the
// spacing count as well. The null watch stands for a server without a station file: a season needs
// none.
TEST(season_api, is_the_json_report_of_the_command_line)
{
    const serve_doors doors = test_doors();
    for (const season_case& c : season_cases) {
        const response r = answer(get("/api/season", c.params), doors, nullptr);
        EXPECT_EQ(r.status, 200) << c.what << ": " << r.body;
        EXPECT_EQ(r.type, json_type);
        EXPECT_EQ(r.body, cli_report(c.command_line)) << c.what;
    }
}

// The doors are given an element file and no station. A request may then name a satellite of the
// file by sat or an ideal one by sat_lng, and each must give what the command line gives with and
// without --elements.
TEST(season_api, takes_the_satellite_of_the_served_element_file)
{
    const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";
    serve_doors doors = command_line_doors(sats);
    doors.now = [] { return test_now; };
    const query_params dish = {{"location", "Wilkes-Barre"}, {"lat", "41.07"}, {"lng", "76.2858"},
                               {"size", "3"}, {"season", "spring"}, {"year", "2027"}};
    // Puts the case's own parameters before those of the dish, which are the same for all the
    // requests here, so that a case shows just what sets it apart.
    auto with = [&](query_params extra) {
        extra.insert(extra.end(), dish.begin(), dish.end());
        return extra;
    };
    const response r = answer(get("/api/season", with({{"sat", "99001"}, {"pointing", "mean"}})), doors, nullptr);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, cli_report({"--json", "--elements", sats.c_str(), "--pointing", "mean", "--season", "spring",
                                  "--year", "2027", "99001", "", "Wilkes-Barre", "41.07", "76.2858", "3"}));
    const response page = answer(get("/", with({{"sat", "INCLINED 87W"}})), doors, nullptr);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<h2>INCLINED 87W from Wilkes-Barre: spring 2027, precise model</h2>"),
              std::string::npos);
    EXPECT_NE(page.body.find("name=\"sat\""), std::string::npos);
    // The ideal satellite's longitude stands beside the file's satellites.
    EXPECT_NE(page.body.find("name=\"sat_lng\""), std::string::npos);
    EXPECT_NE(page.body.find("<option value=\"99001\">99001 INCLINED 87W</option>"), std::string::npos);
    // sat_lng alone is the ideal satellite at that longitude, as without the file.
    const response ideal = answer(get("/api/season", with({{"sat_lng", "87"}})), doors, nullptr);
    ASSERT_EQ(ideal.status, 200) << ideal.body;
    EXPECT_EQ(ideal.body, cli_report({"--json", "--season", "spring", "--year", "2027", "87", "", "Wilkes-Barre",
                                      "41.07", "76.2858", "3"}));

    // The pair sat and sat_lng is refused in either order, so the check cannot rest on which of
    // them was read first. The last case names a satellite that exists in the file but has no
    // season, as it is not geostationary.
    const struct {
        query_params params;
        const char* message;
    } refused[] = {
        {with({{"sat_lng", "87"}, {"sat", "99001"}}), "sat and sat_lng: give one"},
        {with({{"sat", "99001"}, {"sat_lng", "87"}}), "sat and sat_lng: give one"},
        {with({{"sat_lng", "87"}, {"pointing", "mean"}}), "--pointing: only for a satellite of --elements FILE"},
        {with({{"sat", "NOPE"}}), "geo_sats.tle: no satellite with the name \"NOPE\""},
        {with({{"sat", "99003"}}), "it is not geostationary"},
    };
    for (const auto& c : refused) {
        const response e = answer(get("/api/season", c.params), doors, nullptr);
        EXPECT_EQ(e.status, 400) << c.message;
        const std::string why = json::parse(e.body).at("error").get<std::string>();
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        // The file was named by its full path, yet the messages give its bare name: a client must
        // not be shown the server's folders.
        EXPECT_EQ(why.find(HELIOTAB_SOURCE_DIR), std::string::npos) << why;
    }
}

struct refused_case {
    query_params params;
    // Messages that go on after this text still match, so a case can end where its wording ceases
    // to matter, as the one for an unknown zone does.
    const char* message;   // the start of the message
};

// Longitudes are positive to the west. The dish at lng -120 is thus at 120 E, and the satellite at
// 87 W lies 360 - (87 + 120) = 153 degrees of longitude away, behind the earth, which gives the
// elevation of -48.05 degrees. The last two cases hold U+0085 and U+009F, control characters of
// two bytes in UTF-8, so a check for bytes under 32 alone would let them through.
const refused_case refused_cases[] = {
    {{{"sat_lng", "87"}, {"lat", "100"}, {"lng", "76"}, {"size", "3"}, {"season", "fall"}, {"year", "2027"}},
     "LAT: '100' is out of range; give the antenna latitude in degrees from -90 to 90"},
    {{{"sat_lng", "87"}, {"lng", "76"}, {"size", "3"}, {"season", "fall"}, {"year", "2027"}},
     "latitude is not set; give it as the fourth argument (LAT)"},
    {{{"sat_lng", "87"}, {"lat", "41"}, {"lng", "76"}, {"size", "3"}}, "season is not set"},
    {{{"sat_lng", "87"}, {"lat", "41"}, {"lng", "76"}, {"size", "3"}, {"season", "fall"}, {"year", "3000"}},
     "--year: '3000' is out of range; give a year, from 1950 to 2050"},
    {{{"sat_lng", "87"}, {"lat", "41"}, {"lng", "76"}, {"size", "3"}, {"season", "fall"}},
     "--season: needs --year YYYY as well"},
    {{{"sat_lng", "87"}, {"lat", "41"}, {"lng", "-120"}, {"size", "3"}, {"season", "spring"}, {"year", "2027"}},
     "the satellite is below the horizon at this dish (elevation -48.05 degrees)"},
    {{{"sat_lng", "nan"}}, "SAT_LNG: 'nan' is not a number"},
    {{{"sat_lng", "87"}, {"freq", "0x10"}}, "--freq: '0x10' is not a number"},
    {{{"sat_lng", "87"}, {"tz", "Mars/Olympus"}}, "--tz: "},
    {{{"sat_lng", "87"}, {"tz", "UTC"}, {"utc", "5"}}, "--tz and --utc: give the zone or the hours, not both"},
    {{{"sat_lng", "87"}, {"sat_lng", "88"}}, "sat_lng: given twice"},
    {{{"sat", "SES-1"}, {"lat", "41"}}, "sat: names a satellite of an element file, and the server serves none"},
    {{{"sat_lng", "87"}, {"pad", "5"}}, "'pad': unknown parameter"},
    {{{"sat_lng", "87"}, {"--csv", ""}}, "'--csv': unknown parameter"},
    {{{"sat_name", std::string(300, 'x')}}, "sat_name: the value is too long; give at most 200 bytes"},
    {{{"sat_name", "two\nlines"}}, "sat_name: holds a control character"},
    {{{"sat_name", "next\xc2\x85" "line"}}, "sat_name: holds a control character"},
    {{{"location", "\xc2\x9f"}}, "location: holds a control character"},
};

// Every case goes to the API and to the form's page, which must refuse it alike with status 400.
// The message differs in dress only: JSON gives it as the command line does, the page in the words
// of page_words and escaped.
TEST(season_api, refuses_with_the_command_lines_message)
{
    const serve_doors doors = test_doors();
    for (const refused_case& c : refused_cases) {
        for (const char* path : {"/api/season", "/"}) {
            const response r = answer(get(path, c.params), doors, nullptr);
            EXPECT_EQ(r.status, 400) << path << " " << c.message;
            // In JSON the message must begin the error, hence rfind at 0; on the page it stands
            // among other markup, so it is looked for anywhere.
            if (r.type == json_type)
                EXPECT_EQ(json::parse(r.body).at("error").get<std::string>().rfind(c.message, 0), 0u) << r.body;
            else
                EXPECT_NE(r.body.find(html_escape(page_words(c.message))), std::string::npos) << c.message;
        }
    }
}

// The bytes a2 and 9c are continuation bytes with no lead byte before them. Each becomes a
// replacement character of its own, ef bf bd, so the refusal can quote the name and still be JSON
// that a strict parser reads.
TEST(season_api, quotes_a_name_that_is_not_utf8_as_valid_json)
{
    const response r = answer(get("/api/season", {{"model\xa2\x9c", "precise"}}), test_doors(), nullptr);
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(json::parse(r.body).at("error"), "'model\xef\xbf\xbd\xef\xbf\xbd': unknown parameter; see the form at /");
}

// Pieces are cut at '&' and at the first '=' before they are decoded, so "a%3Db=c" has the name
// "a=b". A name without '=' has an empty value, an empty piece between two '&' is dropped, and a
// percent sign without two hex digits after it is kept as it stands: "%4g%2" comes back whole.
TEST(query, a_value_is_all_after_the_first_equals_sign)
{
    const struct {
        const char* query;
        query_params params;
    } cases[] = {
        {"location=a=b=c", {{"location", "a=b=c"}}},
        {"sat_name=SAT+87W%21&size=3", {{"sat_name", "SAT 87W!"}, {"size", "3"}}},
        {"a%3Db=c&tz=", {{"a=b", "c"}, {"tz", ""}}},
        {"lat&&lng=76", {{"lat", ""}, {"lng", "76"}}},
        {"x=100%&y=%4g%2", {{"x", "100%"}, {"y", "%4g%2"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_query(c.query), c.params) << c.query;
}

// Only an input that takes a number offers a numeric keyboard.
TEST(page, form_offers_a_numeric_keyboard_for_numbers_alone)
{
    serve_doors doors = command_line_doors(HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle");
    const std::string form = answer(get("/"), doors, nullptr).body;
    const struct {
        const char* name;
        bool numeric;
    } cases[] = {
        {"sat", false}, {"sat_name", false}, {"location", false}, {"tz", false}, {"pointing", false},
        {"lat", true},  {"lng", true},       {"size", true},      {"year", true}, {"freq", true},
    };
    for (const auto& c : cases) {
        // The piece looked at runs from the name to the end of its tag, so the form has to write
        // inputmode after name for the check to see it.
        const std::size_t at = form.find("name=\"" + std::string(c.name) + "\"");
        ASSERT_NE(at, std::string::npos) << c.name;
        const std::string input = form.substr(at, form.find('>', at) - at);
        EXPECT_EQ(input.find("inputmode=\"decimal\"") != std::string::npos, c.numeric) << input;
    }
}

// The cells of the page's season table, row by row.
std::vector<std::vector<std::string>> table_cells(const std::string& page)
{
    std::vector<std::vector<std::string>> rows;
    // The search begins at the table's id, so that other tables of the page are passed over. When
    // the id is missing each find gives npos, the loop's test is false at once, and the caller
    // gets no rows, which it checks for.
    const std::size_t begin = page.find("<tbody>", page.find("id=\"season-table\""));
    const std::size_t end = page.find("</tbody>", begin);
    for (std::size_t at = page.find("<tr>", begin); at < end; at = page.find("<tr>", at + 1)) {
        std::vector<std::string> cells;
        const std::size_t row_end = page.find("</tr>", at);
        // A cell's text lies between the four characters of "<td>" and the next "</td>". For
        // "<td>3.1</td>" at c = 0 the closing tag is at 7, so 7 - 0 - 4 = 3 characters are taken
        // from 4 on.
        for (std::size_t c = page.find("<td>", at); c < row_end; c = page.find("<td>", c + 1))
            cells.push_back(page.substr(c + 4, page.find("</td>", c) - c - 4));
        rows.push_back(cells);
    }
    return rows;
}

// The page's columns of the --csv rows of these --json words.
std::vector<std::vector<std::string>> csv_cells(std::vector<const char*> words)
{
    // The words came by value, so the case's own list keeps its --json for the checks that follow.
    words[0] = "--csv";
    std::istringstream text(cli_report(words));
    std::string line;
    // The first line names the columns and is dropped; what is left is one line a day.
    std::getline(text, line);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(text, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');)
            f.push_back(v);
        // std::getline gives no last field when the line ends at a comma: "a,b," is read as a and
        // b. The empty third field is added here, or a day without an offset would have too few
        // columns to take f[14] from.
        if (line.back() == ',')
            f.push_back("");
        // date weekday declination start peak end duration, peak dB, offset
        rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[13], f[14]});
    }
    return rows;
}

// The page and the CSV are two ways to write the same days, so the page's cells must equal the
// chosen CSV columns as text, row for row. The check for an empty table comes first, since two
// empty lists would also be equal.
TEST(page, tabulates_the_days_of_the_csv_report)
{
    const serve_doors doors = test_doors();
    for (const season_case& c : season_cases) {
        const response r = answer(get("/", c.params), doors, nullptr);
        ASSERT_EQ(r.status, 200) << c.what;
        const auto cells = table_cells(r.body);
        EXPECT_FALSE(cells.empty()) << c.what;
        EXPECT_EQ(cells, csv_cells(c.command_line)) << c.what;
        // The four angles and distances beside the table are taken from the JSON report and looked
        // for on the page with six decimals.
        const json pointing = json::parse(cli_report(c.command_line))["pointing"];
        for (const char* key : {"azimuth", "elevation", "slant_range", "declination"})
            EXPECT_NE(r.body.find("<dd>" + fixed(pointing[key].get<double>(), 0, 6) + "</dd>"), std::string::npos)
                << c.what << " " << key;
    }
}

// The satellite's name holds <b> and the place an ampersand, so the page may hold no raw <b> at
// all. The drawing is set into HTML, where an XML declaration has no place, and the page must do
// without scripts.
TEST(page, shows_the_tracks_chart_alone_with_every_name_escaped)
{
    const serve_doors doors = test_doors();
    const response r = answer(get("/", season_cases[1].params), doors, nullptr);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.type, html_type);
    EXPECT_EQ(r.body.find("<b>"), std::string::npos);
    EXPECT_NE(r.body.find("G &lt;b&gt;19&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(r.body.find("Ost &amp; West"), std::string::npos);
    EXPECT_EQ(r.body.find("<?xml"), std::string::npos);
    EXPECT_EQ(r.body.find("<script"), std::string::npos);
    // One drawing, the chart's part of the printed page rather than all of it.
    const std::size_t svg = r.body.find("<svg");
    ASSERT_NE(svg, std::string::npos);
    EXPECT_EQ(r.body.find("<svg", svg + 1), std::string::npos);
    // The height tells the two drawings apart: 330pt is the chart alone, 842pt the whole printed
    // page.
    EXPECT_NE(r.body.find("height=\"330pt\"", svg), std::string::npos);
    EXPECT_EQ(r.body.find("height=\"842pt\""), std::string::npos);
}

// First the feed is compared with the calendar that --schedule writes, then the requests of a
// client that holds a copy are tried, and last the feed of one dish is set against that of the
// station.
TEST_F(station_dir, feed_is_the_schedules_calendar_and_answers_304_when_unchanged)
{
    const response all = answer(get("/calendar.ics", {{"from", "2027"}, {"to", "2028"}}), doors, watch.get());
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_EQ(all.type, calendar_type);
    // The calendar is stamped with the station file's time, not with the time of the request. Were
    // it the request's, the text and with it the ETag would change from one request to the next
    // and a client could not be answered 304.
    EXPECT_EQ(all.body, named_calendar(cli_schedule({"--schedule", file.c_str(), "--from", "2027", "--to", "2028",
                                                     "--ics"},
                                                    static_cast<double>(mtime())),
                                       "Sun outages: station.csv", "America/New_York"));
    std::string tag, modified;
    for (const auto& [k, v] : all.headers) {
        if (k == "ETag")
            tag = v;
        else if (k == "Last-Modified")
            modified = v;
    }
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(modified, http_date(mtime()));

    // The third case shows that a tag is found in a list and with the weak mark W/ before it. A
    // date one second before the file's asks for the new text, and a date that cannot be read is
    // passed over as if it were not given.
    const struct {
        std::string if_none_match, if_modified_since;
        int status;
    } cases[] = {
        {"", "", 200},
        {tag, "", 304},
        {"\"other\", W/" + tag, "", 304},
        {"\"other\"", http_date(mtime()), 200},   // the tag decides when both are given
        {"", http_date(mtime()), 304},
        {"", http_date(mtime() - 1), 200},
        {"", "yesterday", 200},
    };
    for (const auto& c : cases) {
        request r = get("/calendar.ics", {{"from", "2027"}, {"to", "2028"}});
        r.if_none_match = c.if_none_match;
        r.if_modified_since = c.if_modified_since;
        const response a = answer(r, doors, watch.get());
        EXPECT_EQ(a.status, c.status) << c.if_none_match << " / " << c.if_modified_since;
        // A 304 has to come without a body and a 200 with one, so the two sides must agree in each
        // case.
        EXPECT_EQ(a.body.empty(), c.status == 304);
    }

    // One dish's calendar holds its events, under the same UIDs.
    const response west = answer(get("/calendar/West.ics", {{"from", "2027"}, {"to", "2028"}}), doors, watch.get());
    ASSERT_EQ(west.status, 200);
    std::size_t uids = 0;
    // Each UID line of the one dish must stand in the station's feed as well, so that a calendar
    // that takes both feeds can know an event again. SAT 87W is the satellite of the other dish,
    // hence the check after the loop.
    for (std::size_t at = 0; (at = west.body.find("UID:", at)) != std::string::npos; ++at) {
        ++uids;
        EXPECT_NE(all.body.find(west.body.substr(at, west.body.find("\r\n", at) - at)), std::string::npos);
    }
    EXPECT_GT(uids, 0u);
    EXPECT_EQ(west.body.find("SAT 87W"), std::string::npos);
}

// The report made at time 0 equals the answer made at test_now: unlike the calendar, the JSON
// carries no time of its making. Without years the answer covers the year of the clock and the
// next, 2027 and 2028.
TEST_F(station_dir, windows_are_the_schedules_json)
{
    const response r = answer(get("/api/windows", {{"from", "2027"}, {"to", "2029"}}), doors, watch.get());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, cli_schedule({"--schedule", file.c_str(), "--from", "2027", "--to", "2029", "--json"}, 0.0));
    const json west = json::parse(answer(get("/api/windows", {{"dish", "West"}}), doors, watch.get()).body);
    ASSERT_FALSE(west["windows"].empty());
    for (const json& w : west["windows"]) {
        EXPECT_EQ(w["dish"], "West");
        EXPECT_TRUE(w["date"].get<std::string>().rfind("2027-", 0) == 0 || w["date"].get<std::string>().rfind("2028-", 0) == 0);
    }
}

// Both ends of a range count, so 2027 to 2037 is eleven years and is refused, though the
// difference is ten. An unknown dish is a bad value, 400, when it comes as a parameter, but a
// missing resource, 404, when it is part of the calendar's path.
TEST_F(station_dir, refuses_bad_ranges_and_unknown_dishes)
{
    const struct {
        const char* path;
        query_params params;
        int status;
        const char* message;
    } cases[] = {
        {"/api/windows", {{"from", "2027"}, {"to", "2037"}}, 400, "a range of at most 10 years"},
        {"/api/windows", {{"from", "2030"}, {"to", "2027"}}, 400, "--from: the first year comes after the last"},
        {"/api/windows", {{"from", "1949"}}, 400, "--from: '1949' is out of range; give a year, from 1950 to 2050"},
        {"/api/windows", {{"to", "20x7"}}, 400, "--to: '20x7' is not a number"},
        {"/api/windows", {{"dish", "North"}}, 400, "dish 'North': not in the station file"},
        {"/api/windows", {{"year", "2027"}}, 400, "'year': unknown parameter"},
        {"/calendar/North.ics", {}, 404, "dish 'North': not in the station file"},
        {"/calendar.ics", {{"from", "2000"}, {"to", "2020"}}, 400, "a range of at most 10 years"},
        {"/etc/passwd", {}, 404, "no such page"},
        {"/calendar/West", {}, 404, "no such page"},
    };
    for (const auto& c : cases) {
        const response r = answer(get(c.path, c.params), doors, watch.get());
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.type, json_type);
        EXPECT_NE(json::parse(r.body).at("error").get<std::string>().find(c.message), std::string::npos) << r.body;
    }
    // With no station file these addresses have nothing behind them, so they answer 404 and not an
    // empty list.
    for (const char* path : {"/api/stations", "/api/windows", "/calendar.ics"})
        EXPECT_EQ(answer(get(path), doors, nullptr).status, 404) << path;
}

// A deadline already past makes the outcome certain however fast the machine is. After the
// refusals the same watch is asked again without a deadline, which would show it if part of the
// stopped work had been kept as if it were whole.
TEST_F(station_dir, work_past_the_time_limit_stops_with_503_and_is_not_kept)
{
    // The page's years made by the requests themselves, as any others are.
    doors.planning.kept_years = {};
    const query_params years = {{"from", "2031"}, {"to", "2034"}};
    const struct {
        const char* station;
        const char* says;
    } stations[] = {
        {"dish,satellite,sat_lng,lat,lng,size\nOne,SAT 87W,87,41.07,76.2858,3\n", "the windows of 1 dish from "},
        {station_text, "the windows of 2 dishes from "},
    };
    for (const auto& s : stations) {
        // The watch is made anew for each station, after the planning was changed above, so that
        // both go into it. One dish and two dishes are tried because the message counts them in
        // words.
        watch = watch_of(s.station, doors);
        for (const char* path : {"/api/windows", "/calendar.ics", "/"}) {
            // The second character of "/" is the string's end, so the page is asked without the
            // years that the other two paths take.
            request late = get(path, path[1] == 0 ? query_params{} : years);
            late.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
            // The limit is the number the message quotes; it is the deadline, a second ago, that
            // stops the work.
            late.time_limit = 10;
            const response r = answer(late, doors, watch.get());
            EXPECT_EQ(r.status, 503) << path;
            const bool page = r.type == html_type;
            const std::string why = page ? r.body : json::parse(r.body).at("error").get<std::string>();
            const std::string said = "take longer than the server's limit of 10 s a request";
            EXPECT_NE(why.find(s.says), std::string::npos) << path << ": " << why;
            // On the page the apostrophe of "server's" is written as an entity, so the sentence
            // must be escaped before it is looked for.
            EXPECT_NE(why.find(page ? html_escape(said) : said), std::string::npos) << why;
        }
    }
    // In time, the same ranges are made whole.
    const response r = answer(get("/api/windows", years), doors, watch.get());
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, cli_schedule({"--schedule", file.c_str(), "--from", "2031", "--to", "2034", "--json"}, 0.0));
    EXPECT_EQ(answer(get("/"), doors, watch.get()).status, 200);
}

// The years requests give by default are made once for each change of the
// files, in the background and whatever their time: a request that comes
// before they are made is told so, and every later one is served from
// them, however short its limit; other years as before.
TEST_F(station_dir, kept_years_are_made_once_and_served_whatever_the_limit)
{
    // Counts how often windows are computed. It is atomic because the work runs on a background
    // thread while the test reads it here.
    std::atomic<int> made{0};
    const auto windows = doors.planning.windows;
    ASSERT_TRUE(windows);
    // The planning's own function is taken by value into the wrapper, so that it can still be
    // called after the member is overwritten. Each call is counted and then passed on unchanged.
    doors.planning.windows = [&made, windows](const std::vector<dish_row>& rows, const std::string& name, int from,
                                              int to, const std::function<void()>& in_time,
                                              const step_bar& counted) {
        ++made;
        return windows(rows, name, from, to, in_time, counted);
    };
    doors.planning.kept_years = [] { return std::make_pair(2031, 2032); };
    watch = watch_of(station_text, doors);
    const query_params years = {{"from", "2031"}, {"to", "2032"}};
    request late = get("/api/windows", years);
    late.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    late.time_limit = 10;
    const response first = answer(late, doors, watch.get());
    // The first request races with the background work: normally it is told to come back, but on a
    // fast machine the years may be ready by then. Both outcomes are right, so the test accepts
    // either.
    if (first.status == 503)
        EXPECT_NE(first.body.find("they go on being made, once for each change of the files"), std::string::npos)
            << first.body;
    else
        EXPECT_EQ(first.status, 200) << first.body;
    const std::string whole = cli_schedule({"--schedule", file.c_str(), "--from", "2031", "--to", "2032", "--json"}, 0.0);
    // This request has no deadline set, so it waits until the years are made. From here on the
    // same late request that could be refused above must succeed, since nothing is left to
    // compute.
    const response waited = answer(get("/api/windows", years), doors, watch.get());
    ASSERT_EQ(waited.status, 200) << waited.body;
    EXPECT_EQ(waited.body, whole);
    for (int i = 0; i < 3; ++i) {
        const response again = answer(late, doors, watch.get());
        EXPECT_EQ(again.status, 200) << again.body;
        EXPECT_EQ(again.body, whole);
    }
    // Five requests for these years, one of them perhaps refused, have led to a single
    // computation.
    EXPECT_EQ(made.load(), 1);
    // Other years are made by their requests, and not kept past their limit.
    EXPECT_EQ(answer(request(get("/api/windows", {{"from", "2033"}, {"to", "2033"}})), doors, watch.get()).status, 200);
    EXPECT_EQ(made.load(), 2);
}

// The value of the first header with just this name, letter case included, or an empty string when
// the answer has none.
std::string header_of(const response& r, const std::string& name)
{
    for (const auto& [k, v] : r.headers)
        if (k == name)
            return v;
    return {};
}

// The station's windows of every dish held until let go, as a long
// computation is: the test sees when one begins, and what is answered
// meanwhile. A dish alone is made at once. The work counts 10 steps and has
// done 4 while it is held.
struct held_windows {
    // Guards begun and open, which the test's thread and the thread that makes the windows both
    // use.
    std::mutex m;
    std::condition_variable changed;
    // Works of more than one dish that have reached the gate since the start. It is not set back,
    // so a test waits for 1, then for 2 after a change of the file.
    int begun = 0;
    bool open = false;

    void install(station_planning& planning)
    {
        // The wrapper holds a copy of the real function and a pointer to this object, so the
        // object has to live for as long as windows may be made through the planning.
        const auto windows = planning.windows;
        planning.windows = [this, windows](const std::vector<dish_row>& rows, const std::string& name, int from,
                                           int to, const std::function<void()>& in_time, const step_bar& counted) {
            if (rows.size() > 1) {
                // The work may be given no counter, or a counter that yields no bar; then nothing
                // is counted. Otherwise 4 steps of 10 are reported, the 40% that the messages are
                // checked for.
                if (progress* bar = counted ? counted(10) : nullptr)
                    bar->tick(4);
                std::unique_lock lock(m);
                ++begun;
                changed.notify_all();
                // Stopped (the reading replaced, the watch ended) as any work is.
                while (!open) {
                    // The wait wakes every 10 milliseconds at the latest to call in_time(), which
                    // can end the work by an exception. Without that, a watch that is being
                    // replaced would wait on a gate that nobody opens. The exception unwinds the
                    // lock as well.
                    changed.wait_for(lock, std::chrono::milliseconds(10));
                    in_time();
                }
            }
            return windows(rows, name, from, to, in_time, counted);
        };
    }
    // Waits, for at most a minute, until `n` works have begun.
    bool wait_begun(int n)
    {
        std::unique_lock lock(m);
        // The count is tested under the lock before the wait, so a work that began earlier is not
        // missed. A timeout returns false, and the caller's ASSERT ends the test.
        return changed.wait_for(lock, std::chrono::minutes(1), [&] { return begun >= n; });
    }
    // Opens the gate, or with false shuts it again for the next work. Work that has already passed
    // is not affected.
    void let_go(bool go)
    {
        std::lock_guard lock(m);
        open = go;
        changed.notify_all();
    }
};

// The default years are made from the start without a request; a request
// before they are made waits until its limit and is told how far they are
// and when to ask again, while a dish alone is answered at once; after a
// change of the file, the windows made before are served, marked, until
// the new ones are made.
TEST_F(station_dir, default_years_are_made_from_the_start_and_the_last_served_while_the_new_are_made)
{
    // The gate is installed and the years set before the watch is made, so that the first
    // computation already runs into it.
    held_windows held;
    held.install(doors.planning);
    doors.planning.kept_years = [] { return default_years(test_now); };
    watch = watch_of(station_text, doors);
    watch->keep_making();
    ASSERT_TRUE(held.wait_begun(1)) << "begun without a request";

    // Gives a request 50 milliseconds from the moment it is made: long enough for one dish's
    // windows or for what is ready, and short enough that waiting on the shut gate ends soon.
    const auto soon = [](request r) {
        r.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        r.time_limit = 1;
        return r;
    };
    for (const char* path : {"/api/windows", "/calendar.ics", "/"}) {
        const response r = answer(soon(get(path)), doors, watch.get());
        EXPECT_EQ(r.status, 503) << path;
        const std::string why = r.type == html_type ? r.body : json::parse(r.body).at("error").get<std::string>();
        EXPECT_NE(why.find("they go on being made, once for each change of the files, and are 40% made in "),
                  std::string::npos)
            << path << ": " << why;
        const std::string retry = header_of(r, "Retry-After");
        EXPECT_FALSE(retry.empty()) << path;
        // A client should be told to wait at least a whole second; std::atoi would give 0 for a
        // value that is not a number, which fails here too.
        EXPECT_GE(std::atoi(retry.c_str()), 1) << retry;
    }
    // A single dish passes the gate, so its answer comes while the station's windows are still
    // held. The body is kept to compare it later with the one cut from the station's windows.
    const response west = answer(soon(get("/api/windows", {{"dish", "West"}})), doors, watch.get());
    ASSERT_EQ(west.status, 200) << west.body;

    held.let_go(true);
    const std::string first = cli_schedule({"--schedule", file.c_str(), "--from", "2027", "--to", "2028", "--json"}, 0.0);
    // With no deadline set the request waits for the work just let go, so what it gives is the
    // finished years and not a refusal.
    const response made = answer(get("/api/windows"), doors, watch.get());
    ASSERT_EQ(made.status, 200) << made.body;
    EXPECT_EQ(made.body, first);
    // A dish's own, now taken from the station's, are what it gave alone.
    EXPECT_EQ(answer(get("/api/windows", {{"dish", "West"}}), doors, watch.get()).body, west.body);

    // The gate is shut before the file is written. In the other order the new windows could be
    // made before the test asks for the old ones.
    held.let_go(false);
    write(std::string(station_text) + "North,SAT 87W,87,45,76,2,America/New_York\n");
    // The watch looks at its file at most once a second, so the test calls reread() first and then
    // current(), which begins the making of the new windows that wait_begun(2) waits for.
    watch->reread();
    watch->current();
    ASSERT_TRUE(held.wait_begun(2)) << "begun again on the change";
    const response before = answer(soon(get("/api/windows")), doors, watch.get());
    ASSERT_EQ(before.status, 200) << before.body;
    const json doc = json::parse(before.body);
    // The answer is that of the old file, without the dish North, and a single note says so. It is
    // a 200 where the first making gave a 503, since there is now something to serve meanwhile.
    EXPECT_EQ(doc["windows"], json::parse(first)["windows"]);
    ASSERT_EQ(doc["notes"].size(), 1u) << before.body;
    const std::string note = doc["notes"][0].get<std::string>();
    EXPECT_NE(note.find("these are the windows of the files as they were before their last change"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("40% made"), std::string::npos) << note;
    const response page = answer(soon(get("/")), doors, watch.get());
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("as they were before their last change"), std::string::npos);
    // The new dish alone is made for it.
    EXPECT_EQ(answer(soon(get("/api/windows", {{"dish", "North"}})), doors, watch.get()).status, 200);

    held.let_go(true);
    // The kept windows have to be waited for here. A request sent at once, even without a
    // deadline, could still be given those of the old file, and the comparison below would fail.
    ASSERT_TRUE(watch->current().good->wait_kept(std::chrono::steady_clock::now() + std::chrono::minutes(1)));
    const response after = answer(get("/api/windows"), doors, watch.get());
    ASSERT_EQ(after.status, 200) << after.body;
    EXPECT_EQ(after.body, cli_schedule({"--schedule", file.c_str(), "--from", "2027", "--to", "2028", "--json"}, 0.0));
}

// The page must show, for each dish, the start that /api/windows gives for its first window. The
// clock stands before the spring windows of 2027, so the first window of the years listed is also
// the next one.
TEST_F(station_dir, page_lists_every_dish_with_its_next_window_and_the_coming_month)
{
    const response r = answer(get("/"), doors, watch.get());
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body.find("<script"), std::string::npos);
    EXPECT_NE(r.body.find("East &lt;script&gt;"), std::string::npos);
    EXPECT_NE(r.body.find("id=\"coming\""), std::string::npos);
    EXPECT_EQ(r.body.find("id=\"station-problem\""), std::string::npos);
    // Each dish's link opens its season, in its own zone.
    const json windows = json::parse(answer(get("/api/windows"), doors, watch.get()).body)["windows"];
    for (const char* dish : {"East <script>", "West"}) {
        const json* first = nullptr;
        for (const json& w : windows)
            if (w["dish"] == dish && first == nullptr)
                first = &w;
        ASSERT_NE(first, nullptr) << dish;
        const std::string offset = "(UTC" + (*first)["utc_offset"].get<std::string>() + ")";
        EXPECT_NE(r.body.find((*first)["date"].get<std::string>() + " " + (*first)["start"].get<std::string>()),
                  std::string::npos)
            << dish;
        EXPECT_NE(r.body.find(offset), std::string::npos);
    }
    const std::vector<request> links = links_after(r.body, "dishes");
    // The link is followed as a browser would follow it. The path, once decoded, has the raw name
    // of the dish back, and the season's page must open from it.
    ASSERT_FALSE(links.empty());
    ASSERT_EQ(links[0].path, "/dish/East <script>");
    const response season = answer(links[0], doors, watch.get());
    EXPECT_EQ(season.status, 200) << season.body;
    EXPECT_NE(season.body.find("id=\"season-table\""), std::string::npos);
}

// The times are handed to current() rather than waited for: each step looks two seconds after the
// one before, which is past the second within which the file is not looked at again.
TEST_F(station_dir, a_changed_file_is_read_again_and_a_broken_one_keeps_the_last_good)
{
    const auto later = [](int s) { return station_watch::clock::now() + std::chrono::seconds(s); };
    EXPECT_EQ(watch->current().good->rows().size(), 2u);

    write(std::string(station_text) + "North,SAT 87W,87,45,76,2,\n");
    EXPECT_EQ(watch->current().good->rows().size(), 2u) << "looked again within the second";
    EXPECT_EQ(watch->current(later(2)).good->rows().size(), 3u);

    write(std::string(station_text) + "South,SAT 87W,87,45,76,99,\n");
    station_view v = watch->current(later(4));
    EXPECT_EQ(v.good->rows().size(), 3u);
    EXPECT_NE(v.problem.find("station.csv: line 4"), std::string::npos) << v.problem;
    EXPECT_EQ(v.problem.find(dir.string()), std::string::npos) << "no folder in a message";
    const response page = answer(get("/"), doors, watch.get());
    EXPECT_NE(page.body.find("id=\"station-problem\""), std::string::npos);
    const json stations = json::parse(answer(get("/api/stations"), doors, watch.get()).body);
    EXPECT_EQ(stations["dishes"].size(), 3u);
    EXPECT_TRUE(stations["problem"].is_string());

    // A file that is gone is a different failure from one that does not parse, yet it is treated
    // alike: the three dishes remain and the problem says why.
    fs::remove(file);
    v = watch->current(later(6));
    EXPECT_EQ(v.good->rows().size(), 3u);
    EXPECT_NE(v.problem.find("cannot be read"), std::string::npos) << v.problem;

    // The mended file holds the same two dishes as at the start; the rows fall back from three to
    // two and the problem is cleared.
    write(station_text);
    v = watch->current(later(8));
    EXPECT_EQ(v.good->rows().size(), 2u);
    EXPECT_EQ(v.problem, "");
}

const std::string geo_sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";

// A dish by its longitude, one on an inclined satellite of the element file
// and one on a low orbiter, whose windows only the element file gives.
const char satellites_station[] = "dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                                  "Fixed,SAT 87W,87,41.07,76.2858,3,4,America/New_York,\n"
                                  "Inclined,any,,41.07,76.2858,3,4,America/New_York,99001\n"
                                  "Low,any,,41.07,76.2858,1.2,12,America/New_York,99003\n";

// The station file names satellites and the doors hold the element file, so every answer is
// compared with a --schedule run given both files.
TEST_F(station_dir, dishes_on_satellites_of_the_element_file_have_the_schedules_windows)
{
    serve_doors on_elements = command_line_doors(geo_sats);
    on_elements.now = [] { return test_now; };
    watch = watch_of(satellites_station, on_elements);
    EXPECT_EQ(watch->current().problem, "");
    const query_params years = {{"from", "2027"}, {"to", "2027"}};

    const response windows = answer(get("/api/windows", years), on_elements, watch.get());
    ASSERT_EQ(windows.status, 200) << windows.body;
    EXPECT_EQ(windows.body, cli_schedule({"--schedule", file.c_str(), "--elements", geo_sats.c_str(), "--from", "2027",
                                          "--to", "2027", "--json"},
                                         0.0));
    // A dish with a sat column takes its satellite's name from the element file, in place of the
    // "any" in its own row; a dish by longitude keeps the name the row gives.
    std::map<std::string, std::string> satellite_of;
    const json listed = json::parse(windows.body);
    for (const json& w : listed["windows"])
        satellite_of[w["dish"].get<std::string>()] = w["satellite"].get<std::string>();
    EXPECT_EQ(satellite_of, (std::map<std::string, std::string>{
                                {"Fixed", "SAT 87W"}, {"Inclined", "INCLINED 87W"}, {"Low", "LOW ORBITER"}}));

    const response feed = answer(get("/calendar.ics", years), on_elements, watch.get());
    ASSERT_EQ(feed.status, 200) << feed.body;
    EXPECT_EQ(feed.body, named_calendar(cli_schedule({"--schedule", file.c_str(), "--elements", geo_sats.c_str(),
                                                      "--from", "2027", "--to", "2027", "--ics"},
                                                     static_cast<double>(mtime())),
                                        "Sun outages: station.csv", "America/New_York"));

    // Past the deadline the transits are not looked for either.
    request late = get("/api/windows", {{"from", "2028"}, {"to", "2028"}});
    late.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    late.time_limit = 10;
    EXPECT_EQ(answer(late, on_elements, watch.get()).status, 503);
}

// Each dish of a station served with an element file links to what it
// has: a season by its longitude, a season of a geostationary satellite of
// the file by its catalogue number, else (a moving satellite, or all of
// them) its windows; and to its calendar, whatever its name holds.
TEST_F(station_dir, every_link_of_the_page_with_an_element_file_answers)
{
    // The names are chosen to be hard on the links: one holds a closing tag, one a slash and a
    // space. The last dish takes every satellite of the file by a star.
    serve_doors on_elements = command_line_doors(geo_sats);
    on_elements.now = [] { return test_now; };
    watch = watch_of("dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                     "Fixed,SAT 87W,87,41.07,76.2858,3,4,America/New_York,\n"
                     "Inclined,any,,41.07,76.2858,3,4,America/New_York,INCLINED 87W\n"
                     "Low </b>,any,,41.07,76.2858,1.2,12,America/New_York,99003\n"
                     "Rx/Tx all,any,,41.07,76.2858,1.2,12,America/New_York,*\n",
                     on_elements);
    ASSERT_EQ(watch->current().problem, "");
    const response page = answer(get("/"), on_elements, watch.get());
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_EQ(page.body.find("id=\"station-problem\""), std::string::npos) << page.body;
    const std::vector<request> links = links_after(page.body, "dishes");

    // The transits run from the day of test_now for 30 days: from 25 February three days lead to
    // the 28th and 27 more to 27 March.
    const struct {
        const char* dish;
        const char* shows;    // what its page shows: its season, or its transits
    } dishes[] = {
        {"Fixed", "<h2>SAT 87W from Fixed"},
        {"Inclined", "<h2>INCLINED 87W from Inclined"},
        {"Low </b>", "<h2>Sun transits from 2027-02-25 to 2027-03-27</h2>"},
        {"Rx/Tx all", "<h2>Sun transits from"},
    };
    // The list gives two links a dish, its page and then its calendar, so those of dish i stand at
    // 2 * i and 2 * i + 1. The calendar's path holds the whole name, slash included, before
    // ".ics".
    ASSERT_GE(links.size(), 2 * std::size(dishes));
    for (std::size_t i = 0; i < std::size(dishes); ++i) {
        const auto& d = dishes[i];
        EXPECT_EQ(links[2 * i].path, std::string("/dish/") + d.dish);
        EXPECT_EQ(links[2 * i + 1].path, std::string("/calendar/") + d.dish + ".ics");
        const response r = answer(links[2 * i], on_elements, watch.get());
        EXPECT_NE(r.body.find(d.shows), std::string::npos) << d.dish << ": " << r.body.substr(0, 3000);
    }
    // A moving satellite's transits over the days asked for, those of the
    // station's windows, grouped under their satellite.
    const query_params spring = {{"from", "2027-04-01"}, {"to", "2027-05-31"}};
    const response low = answer(get("/dish/Low </b>", spring), on_elements, watch.get());
    ASSERT_EQ(low.status, 200) << low.body;
    EXPECT_NE(low.body.find("<h3>LOW ORBITER</h3>"), std::string::npos);
    // The year's windows of the dish, against which the rows on its page are counted. Dates
    // written year first with fixed widths sort as text, so the comparison of strings below picks
    // April and May.
    const json windows =
        json::parse(answer(get("/api/windows", {{"dish", "Low </b>"}, {"from", "2027"}, {"to", "2027"}}), on_elements,
                           watch.get())
                        .body)["windows"];
    std::size_t in_range = 0, rows = 0;
    for (const json& w : windows)
        if (w["date"] >= "2027-04-01" && w["date"] <= "2027-05-31") {
            ++in_range;
            EXPECT_NE(low.body.find("<td>" + w["start"].get<std::string>() + "</td>"), std::string::npos);
        }
    for (std::size_t at = low.body.find("<tr id=\"t-"); at != std::string::npos; at = low.body.find("<tr id=\"t-", at + 1))
        ++rows;
    // The check for at least one transit keeps the equalities that follow from passing on two
    // zeros.
    EXPECT_GT(in_range, 0u);
    EXPECT_EQ(rows, in_range);
    // Each transit has its chart: the sun's path, its part in the beam, and
    // the circles around the boresight.
    std::size_t charts = 0, in_beam = 0;
    for (std::size_t at = low.body.find("<figure class=\"transit\""); at != std::string::npos;
         at = low.body.find("<figure class=\"transit\"", at + 1)) {
        ++charts;
        const std::string figure = low.body.substr(at, low.body.find("</figure>", at) - at);
        // The sun's way through the beam is the thick red line; a transit is a passage through the
        // beam, so each chart must have it.
        if (figure.find("stroke=\"#b00000\" stroke-width=\"3\" points=") != std::string::npos)
            ++in_beam;
    }
    EXPECT_EQ(charts, in_range);
    EXPECT_EQ(in_beam, in_range);
    // The form asks for the same transits between two days, its names
    // taken as they are, quotes and commas among them.
    const response form = answer(get("/", {{"sat", "99003"}, {"location", "Low \"</b>\", PA"}, {"lat", "41.07"},
                                           {"lng", "76.2858"}, {"size", "1.2"}, {"freq", "12"},
                                           {"tz", "America/New_York"}, {"from", "2027-04-01"}, {"to", "2027-05-31"}}),
                                 on_elements, watch.get());
    ASSERT_EQ(form.status, 200) << form.body.substr(0, 2000);
    EXPECT_NE(form.body.find("<h1>Dish Low &quot;&lt;/b&gt;&quot;, PA on 99003</h1>"), std::string::npos);
    const auto transit_rows = [](const std::string& page) {
        std::vector<std::string> rows;
        for (std::size_t at = page.find("<tr id=\"t-"); at != std::string::npos; at = page.find("<tr id=\"t-", at + 1))
            rows.push_back(page.substr(at, page.find("</tr>", at) - at));
        return rows;
    };
    EXPECT_EQ(transit_rows(form.body), transit_rows(low.body));
    // Days given in the wrong order are refused, not swapped or answered with an empty list.
    EXPECT_EQ(answer(get("/", {{"sat", "99003"}, {"lat", "41.07"}, {"lng", "76.2858"}, {"size", "1.2"},
                               {"from", "2027-05-31"}, {"to", "2027-04-01"}}),
                     on_elements, watch.get())
                  .status,
              400);
    // A dish on every satellite: a geostationary one's days under it, with
    // a link to its season, the moving ones' transits with their charts.
    const response all = answer(get("/dish/Rx/Tx all", {{"from", "2027-02-15"}, {"to", "2027-05-31"}}), on_elements,
                                watch.get());
    ASSERT_EQ(all.status, 200) << all.body.substr(0, 500);
    const std::size_t inclined = all.body.find("<h3>INCLINED 87W</h3>");
    ASSERT_NE(inclined, std::string::npos) << all.body.substr(0, 3000);
    EXPECT_NE(all.body.find("<h3>LOW ORBITER</h3>"), std::string::npos);
    // The page is cut at the satellite's heading and searched with an empty id, so the first link
    // found is the one that stands under INCLINED 87W.
    const std::vector<request> season_link = links_after(all.body.substr(inclined), "");
    ASSERT_FALSE(season_link.empty());
    const response its_season = answer(season_link[0], on_elements, watch.get());
    EXPECT_EQ(its_season.status, 200);
    EXPECT_NE(its_season.body.find("<h2>INCLINED 87W from Rx/Tx all: spring 2027"), std::string::npos)
        << its_season.body.substr(0, 2000);
    // The same season is drawn under its satellite on the dish's page, its
    // table the season page's day for day.
    const auto season_cells = [](const std::string& page, std::size_t from, const std::string& id) {
        const std::size_t table = page.find("<table id=\"" + id + "\"", from);
        const std::size_t end = page.find("</table>", table);
        std::vector<std::string> cells;
        for (std::size_t at = page.find("<td>", table); table != std::string::npos && at < end;
             at = page.find("<td>", at + 1))
            cells.push_back(page.substr(at, page.find("</td>", at) - at));
        return cells;
    };
    // The next heading marks where INCLINED 87W ends. The season must begin and close before it,
    // so that the chart is seen to stand under its own satellite.
    const std::size_t next_sat = all.body.find("<h3>", inclined + 1);
    const std::size_t drawn = all.body.find("<section id=\"season-", inclined);
    ASSERT_NE(drawn, std::string::npos) << all.body.substr(inclined, 3000);
    EXPECT_LT(drawn, next_sat);
    EXPECT_LT(all.body.find("</section>", drawn), next_sat);
    // The mark of this season is what follows in its id: the text looked for has 20 characters, so
    // the tag starts at drawn + 20 and runs to the closing quote. The table and the chart must
    // carry the same tag, as one page can hold several seasons.
    const std::string tag = all.body.substr(drawn + 20, all.body.find('"', drawn + 20) - drawn - 20);
    const std::vector<std::string> days = season_cells(its_season.body, 0, "season-table");
    EXPECT_FALSE(days.empty());
    EXPECT_EQ(season_cells(all.body, drawn, "season-table-" + tag), days);
    EXPECT_NE(all.body.find("<h2>INCLINED 87W from Rx/Tx all: spring 2027", drawn), std::string::npos);
    EXPECT_NE(all.body.find("<figure id=\"chart-" + tag + "\"><svg", drawn), std::string::npos);
    EXPECT_EQ(all.body.find("<section id=\"season-", next_sat), std::string::npos) << "LOW ORBITER has no season";
    // Every link of the page, the timeline's bars among them, answers.
    for (const request& link : links_of(page.body)) {
        const response r = answer(link, on_elements, watch.get());
        EXPECT_EQ(r.status, 200) << link.path << "?" << query_string(link.params) << ": " << r.body.substr(0, 300);
    }
}

// A dish's pointing column reaches its season's page and the dishes'
// listing; the page names the elements and marks them STALE far from them.
TEST_F(station_dir, a_dish_points_as_its_row_says_and_the_page_names_its_elements)
{
    serve_doors on_elements = command_line_doors(geo_sats);
    on_elements.now = [] { return test_now; };
    watch = watch_of("dish,satellite,lat,lng,size,sat,pointing\n"
                     "Fixed dish,any,41.07,76.2858,3,99001,mean\n"
                     "Tracking,any,41.07,76.2858,3,99001,\n",
                     on_elements);
    ASSERT_EQ(watch->current().problem, "");
    const response page = answer(get("/"), on_elements, watch.get());
    ASSERT_EQ(page.status, 200) << page.body;
    const std::vector<request> links = links_after(page.body, "dishes");
    ASSERT_GE(links.size(), 4u);
    // The fixed dish's next window, in the spring, lies within weeks of the
    // elements of March; the tracking dish's, in the fall, months away.
    const auto dish_row_of = [&](const std::string& dish) {
        const std::size_t at = page.body.find(">" + dish + "</a></td>");
        return at == std::string::npos ? std::string() : page.body.substr(at, page.body.find("</tr>", at) - at);
    };
    EXPECT_NE(answer(links[0], on_elements, watch.get()).body.find(": spring 2027"), std::string::npos);
    EXPECT_EQ(dish_row_of("Fixed dish").find("STALE"), std::string::npos) << dish_row_of("Fixed dish");
    EXPECT_NE(answer(links[2], on_elements, watch.get()).body.find(": fall 2027"), std::string::npos);
    EXPECT_NE(dish_row_of("Tracking").find("<strong class=\"stale\">STALE</strong>"), std::string::npos)
        << dish_row_of("Tracking");
    // Keeps the link's path and asks for the season around one day, so that the spring and the
    // fall can be opened for both dishes whatever season their own links lead to.
    const auto on_day = [](request r, const char* date) {
        r.params = {{"date", date}};
        return r;
    };
    // Links 0 and 2 are the dishes' pages; 1 and 3 are their calendars.
    for (std::size_t i : {0u, 2u}) {
        const std::string pointing = i == 0 ? "mean" : "track";
        const response spring = answer(on_day(links[i], "2027-03-10"), on_elements, watch.get());
        ASSERT_EQ(spring.status, 200) << spring.body.substr(0, 300);
        // The age is reckoned to the season, not to the day asked for: 20 days after 1 March is 21
        // March, though the request says 10 March. The fall gives 205 days, to 22 September, and
        // with it the mark STALE.
        EXPECT_NE(spring.body.find("<p id=\"season-elements\">Elements: no. 99001, epoch 2027-03-01 06:00 UTC (20 "
                                   "days before the season), inclination 4.50°, pointing " + pointing + "</p>"),
                  std::string::npos)
            << spring.body;
        const response fall = answer(on_day(links[i], "2027-09-20"), on_elements, watch.get());
        ASSERT_EQ(fall.status, 200) << fall.body.substr(0, 300);
        EXPECT_NE(fall.body.find("(205 days before the season), inclination 4.50°, pointing " + pointing +
                                 " <strong class=\"stale\" id=\"stale\">STALE</strong>"),
                  std::string::npos)
            << fall.body;
    }

    const json dishes = json::parse(answer(get("/api/stations"), on_elements, watch.get()).body);
    EXPECT_EQ(dishes.at("dishes")[0].at("pointing"), "mean");
    // An empty column is listed as null, as the file gives it, although the season's page shows
    // the pointing in force, track.
    EXPECT_TRUE(dishes.at("dishes")[1].at("pointing").is_null());
}

// A dish on a history, named by its name, links to its season by its
// number, and that season runs on the set nearest it.
TEST_F(station_dir, a_dish_on_a_history_links_to_its_season_by_number)
{
    serve_doors on_history = command_line_doors(HELIOTAB_SOURCE_DIR "/tests/command_line/data/history.tle");
    // The row below names the satellite in mixed case, so the page has to find it by name before
    // it can link to its season.
    on_history.now = [] { return test_now; };
    watch = watch_of("dish,satellite,lat,lng,size,sat\nA,any,41.07,76.2858,3,Inclined 87W\n", on_history);
    ASSERT_EQ(watch->current().problem, "");
    const response page = answer(get("/"), on_history, watch.get());
    ASSERT_EQ(page.status, 200) << page.body;
    const std::vector<request> links = links_after(page.body, "dishes");
    ASSERT_GE(links.size(), 1u);
    EXPECT_EQ(links[0].path, "/dish/A");
    const response season = answer(links[0], on_history, watch.get());
    ASSERT_EQ(season.status, 200) << season.body.substr(0, 300);
    // The epoch is left open after "2027-0", so that the test asks for a set of that year without
    // fixing which one of the history was nearest.
    EXPECT_NE(season.body.find("Elements: no. 99001, a history; epoch 2027-0"), std::string::npos);
}

// A window of the station far from its elements' epoch is marked where
// the page lists it; one near it, or of the ideal satellite, is not.
TEST(page, marks_the_station_s_windows_of_stale_elements)
{
    // The sign of the age does not count: -31 days is as stale as 45. The bound lies between 29.5
    // and 31 days, and NaN, for which every comparison with a bound is false, leaves the window
    // unmarked.
    const struct {
        double age;   // days; NaN: the ideal satellite
        bool marked;
    } cases[] = {{45.0, true}, {-31.0, true}, {29.5, false}, {NAN, false}};
    for (const auto& c : cases) {
        schedule_row r;
        r.dish = "A";
        r.satellite = "S";
        r.date = "2027-10-01";
        r.start = "12:00:00";
        r.end = "12:05:00";
        r.utc_offset = "+00:00";
        r.elements_age_days = c.age;
        station_glance g;
        g.file = "st.csv";
        // The station's glance points at the row r and does not own it, so r has to outlive the
        // call of html_page.
        g.dishes.push_back({"A", "S", &r, "/?x=1", "/calendar/A.ics"});
        g.coming.push_back(&r);
        page_content content;
        content.station = &g;
        const std::string page = html_page(content);
        std::size_t marks = 0;
        for (std::size_t at = 0; (at = page.find("<strong class=\"stale\">STALE</strong>", at)) != std::string::npos; ++at)
            ++marks;
        // The one window stands on the page twice, as the dish's next window and in the list of
        // the coming ones, and must be marked in both places.
        EXPECT_EQ(marks, c.marked ? 2u : 0u) << c.age;
    }
}

// A changed element file is a changed feed: its windows made anew, and its
// Last-Modified that of the element file when it is the newer. A broken one
// leaves the last good satellites in service, and says why once in the log,
// on the page and in the station's listing.
std::string with_checksum(const std::string& line)
{
    int sum = 0;
    // The checksum of an element line: digits count as themselves, a minus sign as 1, anything
    // else as 0, over the first 68 characters. The first line for 99001 gives 1 + 19 + 10 + 22 + 2
    // + 27 = 81 and ends in 1. The sign test adds true as 1.
    for (char c : line.substr(0, 68))
        sum += (c >= '0' && c <= '9') ? c - '0' : (c == '-');
    return line.substr(0, 68) + std::to_string(sum % 10);
}

// An element file of one inclined geostationary satellite at 87 W, of this
// inclination ("4.5000") and catalogue number.
std::string inclined_elements(const char* inclination, const std::string& number = "99001",
                              const std::string& name = "INCLINED 87W")
{
    // The columns of the format are fixed, so the number must have five characters and the
    // inclination six, as "4.5000" has, or the fields after them shift and the line is no longer
    // 68 long. The epoch 27060.25 is day 60 and a quarter of 2027: 1 March, 06:00 UTC.
    return name + "\n" +
           with_checksum("1 " + number + "U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  999") + "\n" +
           with_checksum("2 " + number + "   " + inclination +
                         "  80.0000 0003000 270.0000 171.5753  1.00271000   10") +
           "\n";
}

TEST_F(station_dir, a_changed_element_file_changes_the_feed)
{
    const auto elements = [](const char* inclination) { return inclined_elements(inclination); };
    const std::string sats = (dir / "sats.tle").string();
    std::ofstream(sats, std::ios::binary) << elements("4.5000");
    std::FILE* log = std::tmpfile();
    serve_doors on_elements = command_line_doors(sats, log);
    on_elements.now = [] { return test_now; };
    watch = watch_of("dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                     "Inclined,any,,41.07,76.2858,3,4,America/New_York,99001\n",
                     on_elements);
    const query_params years = {{"from", "2027"}, {"to", "2027"}};
    const auto last_modified = [](const response& r) { return header_of(r, "Last-Modified"); };
    const response before = answer(get("/calendar.ics", years), on_elements, watch.get());
    ASSERT_EQ(before.status, 200) << before.body;

    std::ofstream(sats, std::ios::binary) << elements("1.5000");
    // The element file is dated 30 seconds after the station file by hand, so that it is surely
    // the newer of the two whatever the clock's resolution, and the feed must take its date.
    const auto later_time = fs::last_write_time(file) + std::chrono::seconds(30);
    fs::last_write_time(sats, later_time);
    struct stat st {};
    ::stat(sats.c_str(), &st);
    const response after = answer(get("/calendar.ics", years), on_elements, watch.get());
    ASSERT_EQ(after.status, 200) << after.body;
    EXPECT_NE(after.body, before.body);
    // The expected calendar is made from the changed file and stamped with that file's time, so
    // the dates of the events are checked along with the events.
    EXPECT_EQ(after.body, named_calendar(cli_schedule({"--schedule", file.c_str(), "--elements", sats.c_str(),
                                                       "--from", "2027", "--to", "2027", "--ics"},
                                                      static_cast<double>(st.st_mtim.tv_sec)),
                                         "Sun outages: station.csv", "America/New_York"));
    EXPECT_EQ(last_modified(before), http_date(mtime()));
    EXPECT_EQ(last_modified(after), http_date(st.st_mtim.tv_sec));

    // The broken file is newer still, but its time must not reach the feed: the body and the
    // Last-Modified stay those of the last good reading.
    std::ofstream(sats, std::ios::binary) << "INCLINED 87W\n1 99001U 27001A   broken\n";
    fs::last_write_time(sats, later_time + std::chrono::seconds(30));
    const response kept = answer(get("/calendar.ics", years), on_elements, watch.get());
    ASSERT_EQ(kept.status, 200) << kept.body;
    EXPECT_EQ(kept.body, after.body);
    EXPECT_EQ(last_modified(kept), last_modified(after));
    const json stations = json::parse(answer(get("/api/stations"), on_elements, watch.get()).body);
    const std::string problem = stations.at("elements_problem").get<std::string>();
    // The problem begins with the file's bare name, which shows that the folder it lies in is left
    // out.
    EXPECT_EQ(problem.rfind("sats.tle:", 0), 0u) << problem;
    EXPECT_NE(problem.find("the satellites read before are served until it is mended"), std::string::npos);
    const response page = answer(get("/"), on_elements, watch.get());
    EXPECT_NE(page.body.find("<p class=\"problem\" id=\"elements-problem\">" + html_escape(problem)),
              std::string::npos);
    // A season asked for by number is still computed from the satellites read before the file was
    // broken.
    const response season =
        answer(get("/api/season", {{"sat", "99001"}, {"location", "here"}, {"lat", "41.07"}, {"lng", "76.2858"},
                                   {"size", "3"}, {"season", "s"}, {"year", "2027"}}),
               on_elements, watch.get());
    EXPECT_EQ(season.status, 200) << season.body;

    const std::string logged = read_back(log);
    std::size_t said = 0;
    // Several requests have met the broken file by now, yet the reason stands in the log once.
    // Each step skips the whole text found, so one entry is not counted twice.
    for (std::size_t at = 0; (at = logged.find(problem, at)) != std::string::npos; at += problem.size())
        ++said;
    EXPECT_EQ(said, 1u) << logged;
    EXPECT_NE(logged.find("sats.tle: read again, 1 satellite\n"), std::string::npos) << logged;
}

// A feed's date (its Last-Modified and the stamp of its events) and its tag
// follow its events, not the readings of the files: a reading that gives
// the same events keeps both, and a calendar holding either is told nothing
// changed; one that changes a feed's events moves both, for that feed
// alone, and later than before even when the file that changed is dated
// earlier, so that a calendar holding the old date does fetch the new events.
TEST_F(station_dir, a_feed_changes_only_when_its_events_do)
{
    const std::string sats = (dir / "sats.tle").string();
    const std::string other = inclined_elements("0.1000", "99002", "OTHER 87W");
    std::ofstream(sats, std::ios::binary) << inclined_elements("4.5000");
    serve_doors on_elements = command_line_doors(sats, std::tmpfile());
    on_elements.now = [] { return test_now; };
    // One dish hangs on the element file and the other does not, so the feed of Ideal is the one
    // that must stay the same through all the steps.
    watch = watch_of("dish,satellite,sat_lng,lat,lng,size,freq,zone,sat\n"
                     "Inclined,any,,41.07,76.2858,3,4,America/New_York,99001\n"
                     "Ideal,SAT 87W,87,41.07,76.2858,3,4,America/New_York,\n",
                     on_elements);
    const auto station_time = fs::last_write_time(file);
    // Both files start with the same time, so that the first date is the same for the three feeds
    // and every later difference comes from the steps.
    fs::last_write_time(sats, station_time);
    const query_params years = {{"from", "2027"}, {"to", "2027"}};
    const char* const feeds[] = {"/calendar.ics", "/calendar/Inclined.ics", "/calendar/Ideal.ics"};
    struct seen {
        std::string tag, date;
    };
    // What a calendar would hold of each feed: the tag and the date of its last fetch, renewed at
    // the end of each step.
    std::map<std::string, seen> held;
    for (const char* feed : feeds) {
        const response r = answer(get(feed, years), on_elements, watch.get());
        ASSERT_EQ(r.status, 200) << feed << ": " << r.body;
        held[feed] = {header_of(r, "ETag"), header_of(r, "Last-Modified")};
        EXPECT_EQ(held[feed].date, http_date(mtime())) << feed;
    }

    // The first two steps read a changed or touched file that gives the same events. The last goes
    // back to the elements of the second step under a time 80 seconds before that of the third, so
    // a date copied from the file would run backwards.
    const struct {
        const char* what;
        std::string elements;
        int seconds;        // the element file's time, after the station file's
        bool station, inclined;   // whose feeds change; the ideal dish's never does
    } steps[] = {
        {"the same elements read again", inclined_elements("4.5000"), 30, false, false},
        {"another satellite added", inclined_elements("4.5000") + other, 60, false, false},
        {"the dish's satellite changed", inclined_elements("1.5000") + other, 90, true, true},
        {"a change dated before the feed", inclined_elements("4.5000") + other, 10, true, true},
    };
    for (const auto& step : steps) {
        std::ofstream(sats, std::ios::binary) << step.elements;
        fs::last_write_time(sats, station_time + std::chrono::seconds(step.seconds));
        for (const char* feed : feeds) {
            const std::string f = feed;
            // The station's feed changes when one of its dishes does, a dish's feed with that dish
            // alone; for Ideal this comes out false in every step.
            const bool moves = f == "/calendar.ics" ? step.station : f == "/calendar/Inclined.ics" && step.inclined;
            const seen before = held[f];
            const response r = answer(get(f, years), on_elements, watch.get());
            ASSERT_EQ(r.status, 200) << step.what << ", " << f << ": " << r.body;
            const seen now{header_of(r, "ETag"), header_of(r, "Last-Modified")};
            EXPECT_EQ(now.tag != before.tag, moves) << step.what << ", " << f;
            EXPECT_EQ(now.date != before.date, moves) << step.what << ", " << f;
            if (moves) {
                EXPECT_GT(parse_http_date(now.date), parse_http_date(before.date)) << step.what << ", " << f;
            }
            if (f == "/calendar.ics") {
                // The stamp inside the events must be the same moment as the Last-Modified header,
                // so the expected calendar is made at the date just received.
                EXPECT_EQ(r.body, named_calendar(cli_schedule({"--schedule", file.c_str(), "--elements", sats.c_str(),
                                                               "--from", "2027", "--to", "2027", "--ics"},
                                                              static_cast<double>(parse_http_date(now.date))),
                                                 "Sun outages: station.csv", "America/New_York"))
                    << step.what;
            }
            // A calendar holding the feed as it was, asking by either header.
            request by_tag = get(f, years), by_date = get(f, years);
            by_tag.if_none_match = before.tag;
            by_date.if_modified_since = before.date;
            EXPECT_EQ(answer(by_tag, on_elements, watch.get()).status, moves ? 200 : 304) << step.what << ", " << f;
            EXPECT_EQ(answer(by_date, on_elements, watch.get()).status, moves ? 200 : 304) << step.what << ", " << f;
            // The next step is measured against what this one served, as a calendar that fetches
            // each time would see it.
            held[f] = now;
        }
    }
}

// The station file is well formed but cannot be served with these doors, as it names satellites
// and there is no element file. Its dishes are listed still, with the problem beside them, while
// their windows are refused.
TEST_F(station_dir, dishes_naming_a_satellite_without_an_element_file_get_no_windows)
{
    watch = watch_of(satellites_station, doors);
    const std::string says = "station.csv: line 3, column sat: dish Inclined names satellite '99001' of an element "
                             "file; give the file with --elements FILE";
    EXPECT_EQ(watch->current().problem, says);
    const json stations = json::parse(answer(get("/api/stations"), doors, watch.get()).body);
    EXPECT_EQ(stations["dishes"].size(), 3u);
    EXPECT_EQ(stations["problem"], says);
    // The calendar of Fixed is refused too, though that dish has a longitude and needs no
    // elements: the problem is one of the whole file. The status is 409, since the request itself
    // is in order.
    for (const char* path : {"/api/windows", "/calendar.ics", "/calendar/Fixed.ics"}) {
        const response r = answer(get(path), doors, watch.get());
        EXPECT_EQ(r.status, 409) << path;
        EXPECT_NE(json::parse(r.body).at("error").get<std::string>().find(says), std::string::npos) << r.body;
    }
    // The page itself still opens, so that the crew can read there what is wrong.
    const response page = answer(get("/"), doors, watch.get());
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("id=\"station-problem\""), std::string::npos);
    EXPECT_NE(page.body.find("dish Inclined names satellite"), std::string::npos);
}

// A dish that cannot be predicted must not take the others down with it. It is named in the notes,
// on the page and in the log, so that its absence from the windows is not read as a year without
// outages.
TEST_F(station_dir, a_dish_whose_elements_are_too_old_is_left_out_and_the_others_served)
{
    // Years far from the file's epochs (2027): its satellites' dishes
    // cannot be predicted; the dish by its longitude can.
    std::FILE* log = std::tmpfile();
    serve_doors on_elements = command_line_doors(geo_sats, log);
    on_elements.now = [] { return 1896134400.0; };   // 2030-02-01
    watch = watch_of(satellites_station, on_elements);
    const query_params years = {{"from", "2030"}, {"to", "2031"}};

    const response all = answer(get("/api/windows", years), on_elements, watch.get());
    ASSERT_EQ(all.status, 200) << all.body;
    const json doc = json::parse(all.body);
    std::set<std::string> dishes;
    for (const json& w : doc["windows"])
        dishes.insert(w["dish"].get<std::string>());
    EXPECT_EQ(dishes, std::set<std::string>{"Fixed"});
    // One note for each of the dishes left out, Inclined and Low.
    ASSERT_EQ(doc["notes"].size(), 2u) << all.body;
    for (const json& n : doc["notes"]) {
        const std::string note = n.get<std::string>();
        EXPECT_NE(note.find("more than two years is refused"), std::string::npos) << note;
        EXPECT_NE(note.find("it is left out"), std::string::npos) << note;
        EXPECT_EQ(note.find(dir.string()), std::string::npos) << "no folder in a note";
    }

    // One dish's answers depend on that dish alone.
    const response fixed = answer(get("/api/windows", {{"from", "2030"}, {"to", "2031"}, {"dish", "Fixed"}}),
                                  on_elements, watch.get());
    ASSERT_EQ(fixed.status, 200) << fixed.body;
    // The notes follow the dish asked for: Fixed has none of its own, and its windows are those it
    // has in the station's list.
    EXPECT_FALSE(json::parse(fixed.body).contains("notes"));
    EXPECT_EQ(json::parse(fixed.body)["windows"], doc["windows"]);
    const response inclined = answer(get("/api/windows", {{"from", "2030"}, {"to", "2031"}, {"dish", "Inclined"}}),
                                     on_elements, watch.get());
    // Asked for alone, a dish left out is an error and not an empty list, which would say that it
    // has no outages. Its calendar answers in the same way.
    EXPECT_EQ(inclined.status, 400);
    EXPECT_NE(json::parse(inclined.body)["error"].get<std::string>().find("dish Inclined"), std::string::npos);
    for (const char* path : {"/calendar.ics", "/calendar/Fixed.ics"}) {
        const response r = answer(get(path, years), on_elements, watch.get());
        EXPECT_EQ(r.status, 200) << path << r.body;
        EXPECT_NE(r.body.find("Sun outage: Fixed"), std::string::npos) << path;
        EXPECT_EQ(r.body.find("Sun outage: Inclined"), std::string::npos) << path;
    }
    EXPECT_EQ(answer(get("/calendar/Low.ics", years), on_elements, watch.get()).status, 400);

    const response page = answer(get("/"), on_elements, watch.get());
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("id=\"station-problem\""), std::string::npos);
    EXPECT_NE(page.body.find("id=\"station-notes\""), std::string::npos);
    EXPECT_NE(page.body.find("dish Low"), std::string::npos);
    const std::string logged = read_back(log);
    EXPECT_NE(logged.find("dish Inclined"), std::string::npos) << logged;
}

// The satellite at 21 E is nearly 119 degrees of longitude from the dish at 139.69 E, and one in
// geostationary orbit is seen from at most about 81 degrees away. The one at 128 E is less than 12
// degrees off and has its windows as usual.
TEST_F(station_dir, a_dish_whose_satellite_is_below_its_horizon_is_noted_and_the_others_served)
{
    // Tokyo cannot see a satellite at 21E: the schedule warns of it, and the
    // server says so beside the windows and in its log rather than serve it
    // as a dish without outages.
    std::FILE* log = std::tmpfile();
    // The doors of the fixture are replaced to get a log that the test can read, so the watch that
    // SetUp made from the old ones is replaced as well.
    doors = command_line_doors("", log);
    doors.now = [] { return test_now; };
    watch = watch_of("dish,satellite,sat_lng,lat,lng,size,zone\n"
                     "Hidden,Far,21E,35.68,139.69E,2.4,Asia/Tokyo\n"
                     "Seen,Near,128E,35.68,139.69E,2.4,Asia/Tokyo\n",
                     doors);
    const response all = answer(get("/api/windows", {{"from", "2027"}, {"to", "2027"}}), doors, watch.get());
    ASSERT_EQ(all.status, 200) << all.body;
    const json doc = json::parse(all.body);
    ASSERT_FALSE(doc["windows"].empty());
    for (const json& w : doc["windows"])
        EXPECT_EQ(w["dish"], "Seen");
    ASSERT_EQ(doc["notes"].size(), 1u) << all.body;
    const std::string note = doc["notes"][0].get<std::string>();
    EXPECT_NE(note.find("dish Hidden"), std::string::npos) << note;
    EXPECT_NE(note.find("below the horizon"), std::string::npos) << note;

    const response seen = answer(get("/api/windows", {{"from", "2027"}, {"to", "2027"}, {"dish", "Seen"}}), doors,
                                 watch.get());
    EXPECT_FALSE(json::parse(seen.body).contains("notes")) << seen.body;
    const response page = answer(get("/"), doors, watch.get());
    EXPECT_NE(page.body.find("id=\"station-notes\""), std::string::npos);
    EXPECT_NE(page.body.find("dish Hidden"), std::string::npos);
    const std::string logged = read_back(log);
    // The log has the same note word for word, as a line of its own after the program's name.
    EXPECT_NE(logged.find("heliotab serve: " + note + "\n"), std::string::npos) << logged;
}

// A text that cannot be read gives -1. The whole text has to match: a missing GMT, an unknown
// month, words after the date and the older form with the full weekday are all refused.
TEST(http_date, reads_back_what_it_writes_and_nothing_else)
{
    EXPECT_EQ(http_date(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(parse_http_date("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    for (const char* bad : {"", "Sun, 06 Nov 1994 08:49:37", "Sun, 06 Xyz 1994 08:49:37 GMT",
                            "Sun, 06 Nov 1994 08:49:37 GMT trailing", "Sunday, 06-Nov-94 08:49:37 GMT"})
        EXPECT_EQ(parse_http_date(bad), -1) << bad;
}

} // namespace

namespace {

// The station's page is a view the crew sets: its days and how often it
// reloads itself, kept by reloading the same address; a view out of range
// is refused on the page.
TEST_F(station_dir, page_shows_the_days_asked_for_and_reloads_itself)
{
    // The address gives the reload in minutes and the page writes seconds: 15 becomes 900, and
    // with nothing given 5 minutes become 300. The bounds are tried from outside, 0 and 367 for
    // the days, and a fraction of a day is refused as well.
    const struct {
        query_params params;
        int status;
        const char* holds;   // in the page
    } cases[] = {
        {{}, 200, "<meta http-equiv=\"refresh\" content=\"300\">"},
        {{{"refresh", "1"}}, 200, "<meta http-equiv=\"refresh\" content=\"60\">"},
        {{{"days", "366"}, {"refresh", "15"}}, 200, "<meta http-equiv=\"refresh\" content=\"900\">"},
        {{{"days", "1"}}, 200, "Sun outages of the next 1 day"},
        {{{"days", "0"}}, 400, "from 1 to 366"},
        {{{"days", "367"}}, 400, "from 1 to 366"},
        {{{"days", "3.5"}}, 400, "from 1 to 366"},
        {{{"refresh", "-1"}}, 400, "from 0 to 1440"},
    };
    for (const auto& c : cases) {
        const response r = answer(get("/", c.params), doors, watch.get());
        EXPECT_EQ(r.status, c.status) << query_string(c.params);
        EXPECT_EQ(r.type, html_type);
        EXPECT_NE(r.body.find(c.holds), std::string::npos) << query_string(c.params);
    }
    // A refresh of 0 is within range and means no reloading, so the page must leave the whole
    // element out.
    EXPECT_EQ(answer(get("/", {{"refresh", "0"}}), doors, watch.get()).body.find("http-equiv"), std::string::npos);
    // The page says when it was made and from when "next" is reckoned.
    const std::string page = answer(get("/"), doors, watch.get()).body;
    EXPECT_NE(page.find("Computed 2027-02-25 00:00:00 UTC."), std::string::npos);
    // A bar a window of the days shown: 30 from the start of today, in the
    // first dish's zone (New York: 2027-02-24 05:00 UTC on).
    const json windows = json::parse(answer(get("/api/windows"), doors, watch.get()).body)["windows"];
    for (int days : {30, 10, 200}) {
        const std::string p = answer(get("/", {{"days", std::to_string(days)}}), doors, watch.get()).body;
        // The clock stands at 00:00 UTC on 25 February, which in New York is still 19:00 on the
        // 24th. Today began there 19 hours earlier: 1803513600 - 68400 = 1803445200.
        const double from = 1803445200.0, to = from + days * 86400.0;
        std::size_t in_days = 0;
        for (const json& w : windows) {
            const std::string start = w["start_utc"], end = w["end_utc"];
            std::tm s{}, e{};
            // strptime fills in the fields without regard to a zone and timegm reads them as UTC,
            // so the zone of the machine that runs the test has no part in it.
            strptime(start.c_str(), "%Y-%m-%dT%H:%M:%S", &s);
            strptime(end.c_str(), "%Y-%m-%dT%H:%M:%S", &e);
            // A window counts when any part of it lies in the days shown, so one that crosses an
            // edge has its bar too. The times are written in whole seconds, and the 1 added to the
            // end leaves room for the fraction that was cut off.
            if (static_cast<double>(timegm(&e)) + 1 >= from && static_cast<double>(timegm(&s)) <= to)
                ++in_days;
        }
        std::size_t bars = 0;
        for (std::size_t at = p.find("data-date=\""); at != std::string::npos; at = p.find("data-date=\"", at + 1))
            ++bars;
        // Three lengths are tried, so that the number of bars is seen to follow the days asked for
        // and not the default of 30.
        EXPECT_EQ(bars, in_days) << days;
        EXPECT_NE(p.find("data-from=\"1803445200\""), std::string::npos);
    }
}

// A refusal is a page where a person looks (the pages, or a browser's
// Accept) and JSON where a script does (/api/, and by default).
TEST_F(station_dir, refusals_are_pages_for_a_browser_and_json_for_scripts)
{
    // The kind of answer is decided by the path first: a dish's page refuses with a page even
    // without an Accept, /api/ with JSON even for a browser. For the other paths here the Accept
    // decides.
    const char* browser = "text/html,application/xhtml+xml,*/*;q=0.8";
    const struct {
        const char* path;
        const char* accept;
        int status;
        bool html;
        const char* says;
    } cases[] = {
        {"/dish/Nowhere", "", 404, true, "not in the station file"},
        {"/dish/West", "", 400, true, "unknown on a dish&#39;s page"},
        {"/no/such", browser, 404, true, "no such page"},
        {"/no/such", "", 404, false, "no such page"},
        {"/calendar/Nowhere.ics", browser, 404, true, "not in the station file"},
        {"/calendar/Nowhere.ics", "", 404, false, "not in the station file"},
        {"/api/windows", browser, 400, false, "unknown parameter"},
        {"/api/stations/x", browser, 404, false, "no such page"},
    };
    for (const auto& c : cases) {
        // These two paths exist, so they are given a parameter that neither knows in order to be
        // refused; the others are refused for the path or the dish itself.
        request req = get(c.path, std::string(c.path) == "/dish/West" || std::string(c.path) == "/api/windows"
                                      ? query_params{{"bogus", "1"}}
                                      : query_params{});
        req.accept = c.accept;
        const response r = answer(req, doors, watch.get());
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.type, c.html ? html_type : json_type) << c.path << " " << c.accept;
        EXPECT_NE(r.body.find(c.says), std::string::npos) << c.path << ": " << r.body;
        if (c.html) {
            EXPECT_NE(r.body.find("<h1>Error " + std::to_string(c.status) + "</h1>"), std::string::npos);
            EXPECT_NE(r.body.find("<a href=\"/\" id=\"back\">"), std::string::npos);
            // The messages are shared with the command line, where options begin with two hyphens.
            // A page has to put them in its own words, so no such pair may be left anywhere on it.
            EXPECT_EQ(r.body.find("--"), std::string::npos) << r.body;
        }
    }
    // Without a station file, its pages say how to serve one, in the page's words.
    request none = get("/dish/West");
    const response r = answer(none, doors, nullptr);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.type, html_type);
    EXPECT_NE(r.body.find("\u201cStation file\u201d FILE"), std::string::npos) << r.body;
}

// Each dish as the station file gives it: its sat or its sat_lng (the
// other null), its mask and its zone or hours.
TEST_F(station_dir, stations_lists_each_dish_as_the_file_gives_it)
{
    serve_doors on_elements = command_line_doors(geo_sats);
    on_elements.now = [] { return test_now; };
    // The two rows mirror each other: one gives a longitude and fixed hours, the other a
    // satellite, a zone and a mask. What a row leaves out must come back as null, not as 0 or as a
    // default.
    watch = watch_of("dish,satellite,sat_lng,lat,lng,size,utc,zone,sat,min_elevation\n"
                     "Fixed,SAT 87W,87,41.07,76.2858,3,5,,,\n"
                     "Inclined,any,,41.07,76.2858,3,,America/New_York,99001,12.5\n",
                     on_elements);
    ASSERT_EQ(watch->current().problem, "");
    const json d = json::parse(answer(get("/api/stations"), on_elements, watch.get()).body)["dishes"];
    ASSERT_EQ(d.size(), 2u);
    EXPECT_TRUE(d[0]["sat"].is_null());
    EXPECT_EQ(d[0]["sat_lng"], 87.0);
    EXPECT_TRUE(d[0]["min_elevation"].is_null());
    EXPECT_TRUE(d[0]["zone"].is_null());
    EXPECT_EQ(d[0]["utc"], 5.0);
    EXPECT_EQ(d[1]["sat"], "99001");
    EXPECT_TRUE(d[1]["sat_lng"].is_null());
    EXPECT_EQ(d[1]["min_elevation"], 12.5);
    EXPECT_EQ(d[1]["zone"], "America/New_York");
}

// With an element file a satellite is found by a part of its name that no
// other holds, and taken by the precise model unless another is asked for.
TEST(season_api, finds_a_satellite_of_the_file_by_a_part_of_its_name)
{
    const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";
    serve_doors doors = command_line_doors(sats);
    doors.now = [] { return test_now; };
    const query_params dish = {{"location", "Wilkes-Barre"}, {"lat", "41.07"}, {"lng", "76.2858"},
                               {"size", "3"}, {"season", "spring"}, {"year", "2027"}};
    // The expected report asks for the precise model in so many words, while the requests below
    // name no model; equal bodies show that it is what they get.
    const std::string precise = cli_report({"--json", "--elements", sats.c_str(), "--model", "precise", "--season",
                                            "spring", "--year", "2027", "99001", "", "Wilkes-Barre", "41.07",
                                            "76.2858", "3"});
    // Letter case is disregarded, and the part may come from the middle of the name, spaces
    // included. "87W" fits two satellites, so it names neither and is refused in the same words as
    // a part that fits none.
    const struct {
        const char* sat;
        const char* refused;   // the start of the message; nullptr: the season of 99001
    } cases[] = {
        {"99001", nullptr},
        {"inclined", nullptr},
        {"CLINED 8", nullptr},
        {"87W", "geo_sats.tle: no satellite with the name \"87W\""},   // INCLINED 87W and OLD 87W
        {"nothing like it", "geo_sats.tle: no satellite with the name"},
    };
    for (const auto& c : cases) {
        // The satellite goes first and the dish's parameters after it; their order has no bearing
        // on the season.
        query_params q = {{"sat", c.sat}};
        q.insert(q.end(), dish.begin(), dish.end());
        const response r = answer(get("/api/season", q), doors, nullptr);
        if (c.refused == nullptr) {
            EXPECT_EQ(r.status, 200) << c.sat << ": " << r.body;
            EXPECT_EQ(r.body, precise) << c.sat;
        } else {
            EXPECT_EQ(r.status, 400) << c.sat;
            EXPECT_EQ(json::parse(r.body).value("error", "").rfind(c.refused, 0), 0u) << r.body;
        }
    }
    // A model asked for stands: classic is refused for a satellite of the file.
    query_params classic = {{"sat", "99001"}, {"model", "classic"}};
    classic.insert(classic.end(), dish.begin(), dish.end());
    EXPECT_EQ(answer(get("/api/season", classic), doors, nullptr).status, 400);
}

} // namespace
