// The reports: the same screen and table as the interactive program.
#include "session.h"
#include "reports/options.h"
#include "command_line/report.h"
#include "reports/listing.h"
#include "input/inputs.h"
#include "text/format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string> reference{"87", "SAT 87W", "Wilkes-Barre", "41.07", "76.2858", "3"};
const sys_date day{1992, 2, 27};

// Argument i (0 to 5) of the command line, read as the command line reads it.
void argument(options& opt, std::size_t i, const std::string& word)
{
    static const in ids[] = {in::sat_lng, in::sat_name, in::location, in::lat, in::lng, in::size};
    const given_input pair[] = {{ids[i], word}};
    opt.given = read_inputs(pair, input_words::option, opt.given).take();
}

void arguments(options& opt, const std::vector<std::string>& words)
{
    for (std::size_t i = 0; i < words.size(); ++i)
        argument(opt, i, words[i]);
}

options reference_options(output out)
{
    options opt;
    opt.out = out;
    opt.given.dish.utc = 5.0;
    opt.given.period.season = season_half::spring;
    opt.given.period.year = 1992;
    arguments(opt, reference);
    return opt;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The first n comma-separated columns of a CSV line.
std::string columns(const std::string& line, int n)
{
    std::size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = line.find(',', at == 0 && i == 0 ? 0 : at + 1);
    return line.substr(0, at);
}

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

TEST(print_report, is_the_interactive_screen_after_the_same_inputs)
{
    session s;
    s.term.type("A4" "5\r" "\r" "O1992\r" "S\r");
    s.run(reference);
    std::vector<std::string> printed = lines(make_report(reference_options(output::print), day));
    ASSERT_EQ(printed.size(), 24u);
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(printed[r - 1], rtrim(s.row(r))) << "row " << r;
}

TEST(print_report, writes_glyphs_as_utf8)
{
    options opt = reference_options(output::print);
    argument(opt, 2, "Zürich");
    std::vector<std::string> printed = lines(make_report(opt, day));
    EXPECT_EQ(printed[4], "| Antenna Location: Zürich                           UTC/LOC Diff:   5.0 hr    |");
    // Characters beyond the screen's own set: whole, a wide one in two
    // cells, and none split at the field's end.
    argument(opt, 1, "衛星 ÑΩ");
    argument(opt, 2, "東京 Zürich, a location running past thirty");
    printed = lines(make_report(opt, day));
    EXPECT_EQ(printed[3], "| Satellite Name  : 衛星 ÑΩ                             Longitude:  87.0       |");
    EXPECT_EQ(printed[4], "| Antenna Location: 東京 Zürich, a location runnin   UTC/LOC Diff:   5.0 hr    |");
}

// Row 4 keeps its label, a blank between the longitude and the band, and
// the frame's edge, whatever the band, the longitude, the name or the model.
struct row4_case {
    const char* sat_lng;
    const char* lat;
    const char* lng;
    double freq;
    const char* name;
    model_kind model;
};

const row4_case row4_cases[] = {
    {"-19.2", "40.4", "3.7", 11.7, "ASTRA", model_kind::classic},
    {"-179.9", "-36.85", "-174.76", 60.0, "A name of forty-four characters for the frame", model_kind::precise},
    {"100.5", "41.07", "76.2858", 1.0, "X", model_kind::classic},
    {"180", "-36.85", "-174.76", 12.75, "INTELSAT 901 with a name running on", model_kind::precise},
};

TEST(print_report, row_4_never_overlaps)
{
    for (const row4_case& c : row4_cases) {
        options opt = reference_options(output::print);
        argument(opt, 0, c.sat_lng);
        argument(opt, 1, c.name);
        argument(opt, 3, c.lat);
        argument(opt, 4, c.lng);
        opt.given.model.freq = c.freq;
        opt.given.model.model = c.model;
        const std::string row = lines(make_report(opt, day))[3];
        ASSERT_EQ(row.size(), 80u) << row;
        EXPECT_EQ(row.substr(54, 12), "  Longitude:") << row;
        EXPECT_EQ(row.substr(72, 2), "  ") << row;
        EXPECT_EQ(row.substr(74, 6), fmt("%4.1fG|", c.freq)) << row;
    }
}

TEST(csv_report, lists_the_eleven_rows_as_the_table_shows_them)
{
    std::vector<std::string> csv = lines(make_report(reference_options(output::csv), day));
    ASSERT_EQ(csv.size(), 12u);
    EXPECT_EQ(csv[0], "date,weekday,sun_declination,start,peak,end,duration,duration_seconds,"
                      "start_utc,peak_utc,end_utc,least_separation_deg,outage_angle_deg,"
                      "peak_degradation_db,utc_offset");
    EXPECT_EQ(columns(csv[1], 8), "1992-02-27,THU,-8.328189,,13:06:50,,00:00,0");
    EXPECT_EQ(columns(csv[2], 8), "1992-02-28,FRI,-7.951011,13:03:15,13:06:39,13:10:02,06:46,406");
    EXPECT_EQ(columns(csv[6], 8), "1992-03-03,TUE,-6.424142,12:57:55,13:05:48,13:13:40,15:44,944");
    EXPECT_EQ(columns(csv[11], 8), "1992-03-08,SUN,-4.482882,,13:04:34,,00:00,0");
    // The same instants in UTC, truncated to the second as the local
    // columns are (13:06:39 is 18:06:39.0Z, not a second apart), the
    // classic separation |dec - ant_dec| and its beam as the outage angle,
    // and the offset in local minus UTC.
    EXPECT_EQ(csv[1].substr(columns(csv[1], 8).size()),
              ",,1992-02-27T18:06:50.0Z,,1.956813,1.750000,2.32,-05:00");
    EXPECT_EQ(csv[2].substr(columns(csv[2], 8).size()),
              ",1992-02-28T18:03:15.0Z,1992-02-28T18:06:39.0Z,1992-02-28T18:10:02.0Z,1.579635,1.750000,5.16,-05:00");
}

TEST(csv_report, counts_the_widest_windows_in_whole_seconds)
{
    // A 1.00 m dish, the widest beam: windows of some 44 minutes.
    options opt = reference_options(output::csv);
    argument(opt, 5, "1");
    std::vector<std::string> csv = lines(make_report(opt, day));
    EXPECT_EQ(columns(csv[1], 8), "1992-02-27,THU,-8.328189,12:44:53,13:06:50,13:28:44,43:50,2630");
}

TEST(json_report, holds_the_inputs_pointing_data_and_rows)
{
    std::string json = make_report(reference_options(output::json), day);
    EXPECT_NE(json.find("\"name\": \"SAT 87W\""), std::string::npos);
    EXPECT_NE(json.find("\"location\": \"Wilkes-Barre\""), std::string::npos);
    EXPECT_NE(json.find("\"utc_offset\": 5.0"), std::string::npos);
    EXPECT_NE(json.find("\"azimuth\": 196.066259"), std::string::npos);
    EXPECT_NE(json.find("\"model\": \"classic\", \"frequency_ghz\": 4.000, \"beam_k\": 70.00"), std::string::npos);
    EXPECT_NE(json.find("{\"date\": \"1992-02-27\", \"weekday\": \"THU\", \"sun_declination\": -8.328189, "
                        "\"start\": null, \"peak\": \"13:06:50\", \"end\": null, \"duration\": \"00:00\", "
                        "\"duration_seconds\": 0, \"start_utc\": null, \"peak_utc\": \"1992-02-27T18:06:50.0Z\", "
                        "\"end_utc\": null, \"least_separation_deg\": 1.956813, \"outage_angle_deg\": 1.750000, "
                        "\"peak_degradation_db\": 2.32, \"utc_offset\": \"-05:00\"},"),
              std::string::npos)
        << json;
}

// Numbers are fixed notation, also where a printf %g would give an
// exponent: a declination of nearly nothing, on the satellite's meridian
// nearly on the equator.
// Rows of a precise report for --days N: N rows whatever N's parity, the
// extra day of an even N after the central day.
TEST(precise_report, gives_as_many_rows_as_days_asked)
{
    for (int n : {1, 2, 10, 11}) {
        options opt = reference_options(output::csv);
        opt.given.model.model = model_kind::precise;
        opt.given.period.days = n;
        EXPECT_EQ(lines(make_report(opt, day)).size(), static_cast<std::size_t>(n) + 1) << "--days " << n;
    }
}

// A threshold that no day's peak reaches: no outage angle and no window,
// empty in CSV and null in JSON rather than -1.
TEST(reports, a_threshold_above_every_peak_has_no_outage_angle)
{
    options opt = reference_options(output::csv);
    opt.given.model.model = model_kind::precise;
    opt.given.noise.threshold = 30.0;
    const std::vector<std::string> csv = lines(make_report(opt, day));
    ASSERT_GT(csv.size(), 1u);
    for (std::size_t i = 1; i < csv.size(); ++i) {
        EXPECT_EQ(csv[i].find("-1.0"), std::string::npos) << csv[i];
        EXPECT_NE(csv[i].find(",,"), std::string::npos) << csv[i];
    }
    opt.out = output::json;
    const std::string json = make_report(opt, day);
    EXPECT_NE(json.find("\"outage_angle_deg\": null"), std::string::npos);
    EXPECT_EQ(json.find("-1.0"), std::string::npos);
}

// With a zone the inputs name it and each row has the offset in force at
// its peak; there is no fixed offset of 0 to read.
TEST(json_report, with_a_zone_gives_the_zone_and_each_rows_offset)
{
    options opt = reference_options(output::json);
    opt.given.dish.utc.reset();
    opt.given.dish.zone = "America/New_York";
    // A station whose season holds the clocks' change of 14 March 2027.
    arguments(opt, {"80", "SAT 80W", "Caribbean", "15", "80.19", "3"});
    opt.given.period.year = 2027;
    const std::string json = make_report(opt, day);
    EXPECT_NE(json.find("\"zone\": \"America/New_York\""), std::string::npos);
    EXPECT_NE(json.find("\"utc_offset\": null"), std::string::npos);
    EXPECT_EQ(json.find("\"utc_offset\": 0.0"), std::string::npos);
    EXPECT_NE(json.find("\"utc_offset\": \"-05:00\""), std::string::npos);
    EXPECT_NE(json.find("\"utc_offset\": \"-04:00\""), std::string::npos);
}

TEST(json_report, writes_no_exponent)
{
    for (model_kind m : {model_kind::classic, model_kind::precise}) {
        options opt = reference_options(output::json);
        argument(opt, 3, "0.0000001");
        argument(opt, 4, "87");
        opt.given.model.model = m;
        const std::string json = make_report(opt, day);
        for (std::size_t i = 1; i + 1 < json.size(); ++i)
            if ((json[i] == 'e' || json[i] == 'E') && std::isdigit(static_cast<unsigned char>(json[i - 1])))
                ADD_FAILURE() << "an exponent at " << json.substr(i - 10, 20);
        const std::size_t at = json.find("\"declination\": ");
        ASSERT_NE(at, std::string::npos);
        const std::string dec = json.substr(at + 15, 9);
        EXPECT_TRUE(dec.rfind("0.0000", 0) == 0 || dec.rfind("-0.0000", 0) == 0) << dec;
    }
}

TEST(json_report, escapes_what_json_must_escape)
{
    options opt = reference_options(output::json);
    argument(opt, 1, "a \"b\" \\c");
    argument(opt, 2, "tab\there");
    std::string json = make_report(opt, day);
    EXPECT_NE(json.find("\"name\": \"a \\\"b\\\" \\\\c\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"location\": \"tab\\u0009here\""), std::string::npos) << json;
}

// Names come from the inputs, not from the screen's cells: whole however
// long, and in UTF-8 whatever the screen's character set can show.
TEST(json_report, keeps_names_whole)
{
    options opt = reference_options(output::json);
    argument(opt, 1, "INTELSAT 34 (a name longer than the screen's field of 34)");
    argument(opt, 2, "São Paulo 東京 Ωmega, a location past thirty characters");
    std::string json = make_report(opt, day);
    EXPECT_NE(json.find("\"name\": \"" + opt.given.satellite.name + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"location\": \"" + opt.given.dish.location + "\""), std::string::npos) << json;
}

// A day's profile and the day's row of the table are one computation: the
// sample of most degradation is the row's peak to within the 10 s step, and
// its degradation the row's to 0.1 dB; the samples run every 10 s of UTC
// from 10 minutes before the window to 10 minutes after it.
struct profile_case {
    model_kind model;
    const char* tz;        // or null for the reference's --utc 5
    double threshold;      // dB, 0 for the geometric rule
    const char* date;
    const char* size;
};

class profile_report : public testing::TestWithParam<profile_case> {};

TEST_P(profile_report, agrees_with_the_days_row)
{
    const profile_case& c = GetParam();
    options opt = reference_options(output::csv);
    opt.given.model.model = c.model;
    opt.given.noise.threshold = c.threshold;
    argument(opt, 5, c.size);
    if (c.tz) {
        opt.given.dish.utc.reset();
        opt.given.dish.zone = c.tz;
    }
    std::string row;
    for (const std::string& l : lines(make_report(opt, day)))
        if (l.rfind(c.date, 0) == 0)
            row = l;
    ASSERT_FALSE(row.empty()) << c.date;
    std::vector<std::string> cell;
    for (std::size_t at = 0;; ++at) {
        const std::size_t comma = row.find(',', at);
        cell.push_back(row.substr(at, comma - at));
        if (comma == std::string::npos)
            break;
        at = comma;
    }
    const auto seconds = [](const std::string& iso) {   // seconds of the day of an ISO time
        return std::stod(iso.substr(11, 2)) * 3600 + std::stod(iso.substr(14, 2)) * 60 + std::stod(iso.substr(17, 4));
    };
    const double start = seconds(cell[8]), peak = seconds(cell[9]), end = seconds(cell[10]);
    const double peak_db = std::stod(cell[13]);

    opt.out = output::profile;
    opt.profile = c.date;
    opt.given.period.season = season_half::none;
    opt.given.period.year = 0;
    const std::vector<std::string> rows = lines(make_report(opt, day));
    ASSERT_GT(rows.size(), 2u);
    EXPECT_EQ(rows[0], "utc,local,separation_deg,degradation_db");
    double best_db = -1, best_t = 0, last_t = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& r = rows[i];
        const double t = seconds(r);
        EXPECT_EQ(r.substr(0, 10), c.date);
        EXPECT_EQ(std::fmod(t, 10.0), 0.0) << r;
        if (i > 1) {
            EXPECT_EQ(t - last_t, 10.0) << r;
        }
        last_t = t;
        const double db = std::stod(r.substr(r.rfind(',') + 1));
        if (db > best_db) {
            best_db = db;
            best_t = t;
        }
    }
    EXPECT_NEAR(best_t, peak, 10.0);
    EXPECT_NEAR(best_db, peak_db, 0.1);
    // The report's instants are to a tenth of a second.
    EXPECT_GE(seconds(rows[1]), start - 600.05);
    EXPECT_LT(seconds(rows[1]), start - 589.95);
    EXPECT_LE(last_t, end + 600.05);
    EXPECT_GT(last_t, end + 589.95);
}

const profile_case profile_cases[] = {
    {model_kind::classic, nullptr, 0.0, "1992-03-03", "3"},
    {model_kind::precise, nullptr, 0.0, "1992-03-03", "3"},
    {model_kind::precise, "America/New_York", 0.0, "1992-03-03", "9"},
    {model_kind::precise, "Europe/Berlin", 3.0, "1992-03-04", "5"},
};

INSTANTIATE_TEST_SUITE_P(days, profile_report, testing::ValuesIn(profile_cases));

TEST(profile_report, refuses_a_day_outside_the_season)
{
    options opt = reference_options(output::profile);
    opt.given.period.season = season_half::none;
    opt.given.period.year = 0;
    opt.profile = "1992-05-20";
    EXPECT_THROW(make_report(opt, day), run_ended);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(write_report(opt, day, stdout, err), 2);
    std::rewind(err);
    char msg[300] = {};
    ASSERT_NE(std::fgets(msg, sizeof msg, err), nullptr);
    EXPECT_EQ(std::string(msg), "heliotab: --profile: 1992-05-20 is not a day of the spring season's pass at this "
                                "dish; give a day from 1992-02-27 to 1992-03-08 (those with an outage window: "
                                "1992-02-28 to 1992-03-07)\n");
    std::fclose(err);
    // The days it names are taken, the first and the last too.
    for (const char* d : {"1992-02-27", "1992-03-08"}) {
        opt.profile = d;
        EXPECT_NO_THROW(make_report(opt, day)) << d;
    }
}

TEST(write_report, a_failed_write_is_an_error_not_a_silent_success)
{
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(write_report(reference_options(output::csv), day, full, err), 1);
    std::fclose(full);
    std::rewind(err);
    char msg[200] = {};
    ASSERT_NE(std::fgets(msg, sizeof msg, err), nullptr);
    EXPECT_EQ(std::string(msg), "heliotab: cannot write the report to standard output: No space left on device\n");
    std::fclose(err);
}

// A satellite below the dish's horizon: every report and page is refused
// with one line that says so and gives the elevation, status 2, and
// nothing written; in both models.
struct horizon_case {
    const char* name;
    output out;
    model_kind model;
};

const horizon_case horizon_cases[] = {
    {"print_precise", output::print, model_kind::precise}, {"csv_precise", output::csv, model_kind::precise},
    {"json_precise", output::json, model_kind::precise},   {"svg_precise", output::svg, model_kind::precise},
    {"profile_precise", output::profile, model_kind::precise}, {"print_classic", output::print, model_kind::classic},
    {"csv_classic", output::csv, model_kind::classic},     {"svg_classic", output::svg, model_kind::classic},
};

class below_horizon_report : public testing::TestWithParam<horizon_case> {};

TEST_P(below_horizon_report, is_refused_with_the_elevation)
{
    const horizon_case& c = GetParam();
    options opt = reference_options(c.out);
    arguments(opt, {"-100", "FAR SIDE", "X", "41.07", "76.2858", "3"});
    opt.given.model.model = c.model;
    if (c.out == output::profile) {
        opt.profile = "1992-03-03";
        opt.given.period.season = season_half::none;
        opt.given.period.year = 0;
    }
    if (c.out == output::svg)
        opt.out_file = "-";
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = c.out == output::svg ? write_page(opt, day, out, err) : write_report(opt, day, out, err);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(std::ftell(out), 0L) << "something was written";
    std::rewind(err);
    char msg[400] = {};
    ASSERT_NE(std::fgets(msg, sizeof msg, err), nullptr);
    EXPECT_NE(std::string(msg).find("below the horizon at this dish (elevation -53."), std::string::npos) << msg;
    EXPECT_EQ(std::fgets(msg, sizeof msg, err), nullptr) << "more than one line";
    std::fclose(out);
    std::fclose(err);
}

INSTANTIATE_TEST_SUITE_P(outputs, below_horizon_report, testing::ValuesIn(horizon_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// "-" is the stream itself, written where it stands: nothing before the
// page is lost, and the stream stays open for more.
TEST(write_page, dash_writes_onto_the_stream_itself)
{
    const struct {
        output out;
        std::string magic;
    } cases[] = {{output::pdf, "%PDF-"}, {output::png, "\x89PNG\r\n\x1a\n"}, {output::svg, "<?xml"}};
    for (const auto& c : cases) {
        options opt = reference_options(c.out);
        opt.out_file = "-";
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        std::fputs("before|", out);
        EXPECT_EQ(write_page(opt, day, out, err), 0) << c.magic;
        EXPECT_GE(std::fputs("|after", out), 0);
        std::fflush(out);
        std::string text;
        std::rewind(out);
        for (int ch; (ch = std::fgetc(out)) != EOF;)
            text.push_back(static_cast<char>(ch));
        EXPECT_EQ(text.substr(0, 7 + c.magic.size()), "before|" + c.magic);
        EXPECT_GT(text.size(), 10000u);
        EXPECT_EQ(text.substr(text.size() - 6), "|after");
        EXPECT_EQ(std::ftell(err), 0L);
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(write_page, refuses_a_pdf_or_png_onto_a_terminal)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::FILE* tty = std::fopen(::ptsname(master), "w");
    ASSERT_NE(tty, nullptr);
    for (output out : {output::pdf, output::png}) {
        options opt = reference_options(out);
        opt.out_option = out == output::pdf ? "--pdf" : "--png";
        opt.out_file = "-";
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(write_page(opt, day, tty, err), 2);
        std::rewind(err);
        char msg[200] = {};
        ASSERT_NE(std::fgets(msg, sizeof msg, err), nullptr);
        EXPECT_EQ(std::string(msg), "heliotab: " + opt.out_option + " -: will not write a " +
                                        (out == output::pdf ? "PDF" : "PNG") +
                                        " to a terminal; redirect standard output\n");
        std::fclose(err);
    }
    std::fclose(tty);
    ::close(master);
}

} // namespace

// The listing's --json goes through the library, made whole before it is
// written: the same text as the listing written as it is made, and a
// failed write still an error.
TEST(write_listing, the_librarys_json_is_the_streamed_listing_and_a_failed_write_fails)
{
    options opt = reference_options(output::json);
    opt.given.period.season = season_half::none;
    opt.given.period.from = year_or_day{1992, "1992-02-01"};
    opt.given.period.to = year_or_day{1992, "1992-10-31"};
    const auto run = [&](auto write, std::FILE* out) {
        std::FILE* err = std::tmpfile();
        const int status = write(opt, 1.8e9, out, err);
        std::fclose(err);
        return status;
    };
    const auto text_of = [&](auto write) {
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(run(write, out), 0);
        std::string text(1 << 16, '\0');
        std::rewind(out);
        text.resize(std::fread(text.data(), 1, text.size(), out));
        std::fclose(out);
        return text;
    };
    const std::string library = text_of(write_listing), streamed = text_of(run_listing);
    EXPECT_NE(library.find("\"start_utc\""), std::string::npos) << library;
    EXPECT_EQ(library, streamed);

    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(run(write_listing, full), 1);
    std::fclose(full);
}
