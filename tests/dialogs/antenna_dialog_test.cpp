// The antenna dialog: every entry of the five items as a user might type it.
#include "dialog.h"

#include "dialogs/antenna_dialog.h"
#include "input/zone_name.h"

#include <cstring>
#include <string>

namespace {

// Types keys into the antenna dialog and checks the field shown, the value kept in the state and
// the bells. A key string starts with the digit of an item, goes on with the entry and ends with
// Enter or Esc; several entries may follow one another. ant_cases and zone_cases go through
// check_entry, and zone_of is also called directly. The last two tests run their own sessions,
// because they look at a season's screen after the dialog has closed.
constexpr int loc_f = ant_loc_f, lat_f = ant_lat_f, lng_f = ant_lng_f, utc_f = ant_utc_f, size_f = ant_size_f;
const std::vector<std::string>& ant_args = ant_dialog.args;

// A refused entry rings and changes nothing: the field goes on showing the
// value in use (the start-up's 41.07, 76.2858 and 3 m). The refusals that
// every number entry shares are in number_entry_test.
const entry_case ant_cases[] = {
    {"a location", "1Wilkes-Barre\r", loc_f, "Wilkes-Barre", 0.0, 0},
    {"Enter alone blanks the location", "1\r", loc_f, "", 0.0, 0},
    {"Esc blanks the location", "1abc\x1b", loc_f, "", 0.0, 0},
    {"31 characters: the last rings", "11234567890123456789012345678901\r", loc_f,
     "123456789012345678901234567890", 0.0, 1},

    {"latitude", "241.07\r", lat_f, "  41.07000", 41.07, 0},
    {"latitude in degrees and minutes", "24104.2\r", lat_f, "  41.07000", 41.07, 0},
    {"latitude in degrees, minutes and seconds", "2410412\r", lat_f, "  41.07000", 41.07, 0},
    {"latitude 41.07N", "241.07N\r", lat_f, "  41.07000", 41.07, 0},
    {"latitude 41.07s", "241.07s\r", lat_f, " -41.07000", -41.07, 0},
    {"latitude S 4104.2", "2S 4104.2\r", lat_f, " -41.07000", -41.07, 0},
    {"south in degrees and minutes", "2-4104.2\r", lat_f, " -41.07000", -41.07, 0},
    {"latitude 90", "290\r", lat_f, "  90.00000", 90.0, 0},
    {"latitude -90", "2-90\r", lat_f, " -90.00000", -90.0, 0},
    {"latitude full width", "2-89.999999\r", lat_f, " -90.00000", -89.999999, 0},
    {"latitude 0, the equator", "20\r", lat_f, "   0.00000", 0.0, 0},
    {"latitude -0", "2-0\r", lat_f, "   0.00000", 0.0, 0},
    {"latitude 90.5", "290.5\r", lat_f, "  41.07000", 41.07, 1},
    {"latitude -90.01", "2-90.01\r", lat_f, "  41.07000", 41.07, 1},
    {"latitude with an east letter", "240.4E\r", lat_f, "  41.07000", 41.07, 1},
    {"latitude with a sign and a letter", "2-40.4N\r", lat_f, "  41.07000", 41.07, 1},
    {"latitude leading blank", "2 12\r", lat_f, "  12.00000", 12.0, 0},

    {"longitude", "376.2858\r", lng_f, "  76.28580", 76.2858, 0},
    {"longitude in degrees, minutes and seconds", "3761708.88\r", lng_f, "  76.28580", 76.2858, 0},
    {"longitude 76W", "376W\r", lng_f, "  76.00000", 76.0, 0},
    {"longitude 3.7e", "33.7e\r", lng_f, "  -3.70000", -3.7, 0},
    {"longitude W 76.2858", "3W 76.2858\r", lng_f, "  76.28580", 76.2858, 0},
    {"longitude 180", "3180\r", lng_f, " 180.00000", 180.0, 0},
    {"longitude -180", "3-180\r", lng_f, "-180.00000", -180.0, 0},
    {"longitude full width", "3-179.99999\r", lng_f, "-179.99999", -179.99999, 0},
    {"longitude 0, Greenwich", "30\r", lng_f, "   0.00000", 0.0, 0},
    {"longitude -180.5", "3-180.5\r", lng_f, "  76.28580", 76.2858, 1},
    {"longitude 180.5 is 1 degree 80.5 minutes", "3180.5\r", lng_f, "  76.28580", 76.2858, 1},
    {"longitude with a north letter", "341N\r", lng_f, "  76.28580", 76.2858, 1},

    {"utc 5", "45\r", utc_f, "   5.0 hr", 5.0, 0},
    {"utc 0 is a difference, no bell", "40\r", utc_f, "   0.0 hr", 0.0, 0},
    {"utc -0 shows as 0.0", "4-0\r", utc_f, "   0.0 hr", 0.0, 0},
    {"utc 12", "412\r", utc_f, "  12.0 hr", 12.0, 0},
    {"utc -12 fills the field", "4-12\r", utc_f, " -12.0 hr", -12.0, 0},
    {"utc full width, rounds to the edge", "4-11.99999\r", utc_f, " -12.0 hr", -11.99999, 0},
    {"utc 12.5 keeps the hours in use", "45\r412.5\r", utc_f, "   5.0 hr", 5.0, 1},
    {"utc -12.01", "45\r4-12.01\r", utc_f, "   5.0 hr", 5.0, 1},
    {"utc 5h", "45\r43h\r", utc_f, "   5.0 hr", 5.0, 1},
    {"utc leading blank", "45\r4 3\r", utc_f, "   3.0 hr", 3.0, 0},
    {"utc, thirty-three digits: the last rings", "4123456789012345678901234567890123\r", utc_f, "", 0.0, 2},

    {"size 3", "53\r", size_f, "  3.00 m", 3.0, 0},
    {"size 0.3", "50.3\r", size_f, "  0.30 m", 0.3, 0},
    {"size 35", "535\r", size_f, " 35.00 m", 35.0, 0},
    {"size full width, rounds", "534.9999999\r", size_f, " 35.00 m", 34.9999999, 0},
    {"size 0.29", "50.29\r", size_f, "  3.00 m", 3.0, 1},
    {"size 35.01", "535.01\r", size_f, "  3.00 m", 3.0, 1},
    {"size 0", "50\r", size_f, "  3.00 m", 3.0, 1},
    {"size -3", "5-3\r", size_f, "  3.00 m", 3.0, 1},
    {"size 2.4m", "52.4m\r", size_f, "  3.00 m", 3.0, 1},
    {"a good size after a refused one", "50\r51\r", size_f, "  1.00 m", 1.0, 1},
};

class ant_entry : public testing::TestWithParam<entry_case> {};

// The first digit picks the item: "2S 4104.2" opens item 2 and enters 41 degrees 4.2 minutes
// south, kept as -41.07. Field and state are compared separately because the field rounds:
// -89.999999 shows as -90.00000 but is kept as typed. The 33 digits for item 4 ring twice, once
// for the digit that does not fit and once when the number is refused.
TEST_P(ant_entry, changes_only_its_field_and_comes_back_to_the_prompt)
{
    // ant_dialog supplies the starting arguments, so a refused latitude, longitude or size has a
    // value to fall back on. The UTC difference has none at the start, and its refusal cases
    // therefore enter 5 first.
    check_entry(GetParam(), ant_dialog);
}

INSTANTIATE_TEST_SUITE_P(entries, ant_entry, testing::ValuesIn(ant_cases), case_name());

// Item 4 as a time zone: the field shows the zone's UTC minus local time on
// the session's today, 27 February 1992 (southern summer, northern winter).
struct zone_case {
    const char* name;
    const char* keys;
    // Shown to one decimal, while utc below is exact: Kathmandu is -5.75 and shows as -5.8.
    const char* shown;
    double utc;
    // Empty when plain hours are in force or nothing has been accepted, since hours replace a
    // zone.
    const char* zone;
    int bells;
};

// Zones east of Greenwich come out negative: Sydney in summer time is 11 hours ahead, hence -11.0.
// The longest name has 32 characters and just fits; one more character rings and is dropped, so
// the name before it is still accepted. Enter alone and Esc also ring here and keep the zone,
// whereas for the location they blank the field without a bell.
const zone_case zone_cases[] = {
    {"Kolkata", "4Asia/Kolkata\r", "  -5.5 hr", -5.5, "Asia/Kolkata", 0},
    {"Kathmandu", "4Asia/Kathmandu\r", "  -5.8 hr", -5.75, "Asia/Kathmandu", 0},
    {"New York in EST", "4America/New_York\r", "   5.0 hr", 5.0, "America/New_York", 0},
    {"Sydney in AEDT", "4Australia/Sydney\r", " -11.0 hr", -11.0, "Australia/Sydney", 0},
    {"UTC shows 0.0", "4UTC\r", "   0.0 hr", 0.0, "UTC", 0},
    {"the longest name, in the Argentine summer time of 1992", "4America/Argentina/ComodRivadavia\r",
     "   2.0 hr", 2.0, "America/Argentina/ComodRivadavia", 0},
    {"a 33rd character rings", "4America/Argentina/ComodRivadaviaX\r", "   2.0 hr", 2.0,
     "America/Argentina/ComodRivadavia", 1},
    {"a zone after hours", "45\r4Asia/Kolkata\r", "  -5.5 hr", -5.5, "Asia/Kolkata", 0},
    {"hours after a zone clear it", "4Asia/Kolkata\r45\r", "   5.0 hr", 5.0, "", 0},
    {"refused hours after a zone keep it", "4Asia/Kolkata\r412.5\r", "  -5.5 hr", -5.5, "Asia/Kolkata", 1},
    {"an unknown zone keeps the hours", "45\r4Europe/Pariss\r", "   5.0 hr", 5.0, "", 1},
    {"an unknown zone after a zone keeps it", "4Asia/Kolkata\r4Europe/Pariss\r", "  -5.5 hr", -5.5, "Asia/Kolkata",
     1},
    {"names are spelled exactly", "4asia/kolkata\r", "", 0.0, "", 1},
    {"Enter alone keeps the zone", "4Asia/Kolkata\r4\r", "  -5.5 hr", -5.5, "Asia/Kolkata", 1},
    {"Esc keeps the zone", "4Asia/Kolkata\r4Europe\x1b", "  -5.5 hr", -5.5, "Asia/Kolkata", 1},
};

class ant_zone : public testing::TestWithParam<zone_case> {};

TEST_P(ant_zone, sets_the_zone_and_shows_its_hours)
{
    const zone_case& c = GetParam();
    // The case is repacked for check_entry, which compares the field, the hours and the bells. The
    // state it returns is needed for the zone.
    const state st = check_entry({c.name, c.keys, utc_f, c.shown, c.utc, c.bells}, ant_dialog);
    // The field shows only hours, so a zone lost or left behind could not be noticed there.
    EXPECT_EQ(st.given.dish.zone, c.zone) << c.name;
}

INSTANTIATE_TEST_SUITE_P(zones, ant_zone, testing::ValuesIn(zone_cases), case_name());

// The rule that --tz shares with the dialog.
TEST(ant_zone_of, takes_a_name_with_blanks_around_and_says_why_it_refuses)
{
    // Blanks around a name are dropped, but one inside it is not turned into an underscore:
    // "America/New York" is refused, and the message mentions the command that lists the names.
    const struct {
        const char* entry;
        const char* zone;    // what goes into the state, empty when refused
        const char* error;   // a part of the error, for a refused entry
    } cases[] = {
        {"America/New_York", "America/New_York", nullptr},
        {"  Asia/Kathmandu                ", "Asia/Kathmandu", nullptr},
        {"Europe/Pariss", "", "unknown time zone 'Europe/Pariss'"},
        {"America/New York", "", "timedatectl list-timezones"},
        {"", "", "not a time zone this machine knows"},
    };
    for (const auto& c : cases) {
        const outcome<std::string> zone = zone_of(c.entry);
        // An entry must be accepted exactly when its case has no error text, so a wrong refusal
        // and a wrong acceptance both fail here.
        EXPECT_EQ(zone.ok(), c.error == nullptr) << c.entry;
        EXPECT_EQ(zone ? *zone : std::string(), c.zone) << c.entry;
        if (c.error != nullptr) {
            EXPECT_NE(zone.message().find(c.error), std::string::npos) << c.entry << ": " << zone.message();
        }
    }
}

} // namespace

// Row 2 names the zone in force, and no zone once hours replace it; the
// classic model draws no row 2 of its own.
TEST(ant_zone, row_2_follows_the_zone_that_stays_in_force)
{
    // In the keys, A opens the dialog, one Enter ends an entry and a further Enter leaves the
    // dialog. The second case opens it again to put 5 hours over the zone; the third goes from
    // zone to hours and back without leaving.
    const struct {
        const char* keys;
        bool named;
    } cases[] = {
        {"A4Asia/Kolkata\r\r", true},
        {"A4Asia/Kolkata\r\rA45\r\r", false},
        {"A4Asia/Kolkata\r45\r4Asia/Kolkata\r\r", true},
    };
    for (const auto& c : cases) {
        session s;
        s.run({"87", "SAT", "HERE", "41.07", "76.2858", "3"});
        // The season has to be on the screen before the dialog opens. The std::string is needed
        // because two character pointers cannot be added.
        s.term.type(std::string("O1992\rS\r") + c.keys);
        // The session has already run with its arguments alone; resume() goes on from there with
        // the keys just queued.
        s.resume();
        // Stops at column 68, before the date that stands at the right end of the row.
        EXPECT_EQ(s.row(2, 1, 68).find("Asia/Kolkata") != std::string::npos, c.named) << c.keys << ": " << s.row(2);
        if (!c.named) {
            // Not finding the name would also hold for some other text, so the whole stretch has
            // to be blank.
            EXPECT_EQ(s.row(2, 1, 68), std::string(68, ' ')) << c.keys;
        }
    }
}

// Item 6, the elevation mask: read by the table's rule, a refused entry
// ringing and keeping the mask in use; nothing the screen of a
// geostationary satellite shows changes with it.
TEST(ant_mask, takes_the_mask_by_the_table_rule_and_leaves_a_season_as_it_was)
{
    // The first character is the item's digit, so "612.5" enters 12.5 and "690.5" enters 90.5,
    // above the limit of 90. A refused entry leaves 5, the mask in use at the start. In
    // "695\r620\r" the 95 rings and the 20 that follows is still taken, so the mask is 20 with one
    // bell.
    const struct {
        const char* keys;   // after A
        double mask;
        int bells;
    } cases[] = {
        {"612.5\r", 12.5, 0},
        {"60\r", 0.0, 0},
        {"690\r", 90.0, 0},
        {"6-0\r", 0.0, 0},
        {"690.5\r", 5.0, 1},
        {"6-1\r", 5.0, 1},
        {"6nan\r", 5.0, 1},
        {"62,5\r", 5.0, 1},
        {"6\r", 5.0, 1},
        {"6\x1b", 5.0, 1},
        {"695\r620\r", 20.0, 1},
    };
    const std::string season = "O1992\rS\r";
    // The session to compare with opens the dialog and leaves it by Enter without touching item 6,
    // so the mask is the only difference between the two.
    session before;
    before.term.type(season + "A\r");
    before.run(ant_args);
    for (const auto& c : cases) {
        session s;
        // The last Enter leaves the dialog, since the entry's own Enter or Esc only returns to its
        // prompt.
        s.term.type(season + "A" + c.keys + "\r");
        s.run(ant_args);
        EXPECT_EQ(s.st.min_elevation(), c.mask) << c.keys;
        // -0.0 compares equal to 0.0, so only the sign bit shows whether "-0" was stored as a
        // plain zero.
        EXPECT_FALSE(std::signbit(s.st.min_elevation())) << c.keys;
        EXPECT_EQ(s.bells(), c.bells) << c.keys;
        expect_rows(s, rows_of(before), c.keys);
        // Both sessions have left the dialog, so the command line has to read the same, with
        // nothing remaining of a refused entry.
        EXPECT_EQ(s.row(25), before.row(25)) << c.keys;
    }
}
