// The satellite dialog: every entry of the name and the longitude as a user
// might type it.
#include "dialog.h"

namespace {

constexpr int name_f = sat_name_f, lng_f = sat_lng_f;

// The refusals that every number entry shares are in number_entry_test.
const entry_case sat_cases[] = {
    {"87", "L87\r", lng_f, "  87.0", 87.0, 0},
    {"lower case l", "l-87.5\r", lng_f, " -87.5", -87.5, 0},
    {"180 is the east end", "L180\r", lng_f, " 180.0", 180.0, 0},
    {"-180 is the west end", "L-180\r", lng_f, "-180.0", -180.0, 0},
    {"just past 180", "L180.1\r", lng_f, "  87.0", 87.0, 1},
    {"just past -180", "L-180.01\r", lng_f, "  87.0", 87.0, 1},
    {"0 is a longitude", "L0\r", lng_f, "   0.0", 0.0, 0},
    {"-0 is 0", "L-0\r", lng_f, "   0.0", 0.0, 0},
    {"87W is 87 west", "L87W\r", lng_f, "  87.0", 87.0, 0},
    {"19.2E is 19.2 east", "L19.2E\r", lng_f, " -19.2", -19.2, 0},
    {"e 19.2, the letter first", "Le 19.2\r", lng_f, " -19.2", -19.2, 0},
    {"a latitude's letter", "L19.2N\r", lng_f, "  87.0", 87.0, 1},
    {"no degrees and minutes here", "L8700\r", lng_f, "  87.0", 87.0, 1},
    {"an exponent", "L1e2\r", lng_f, " 100.0", 100.0, 0},
    {"full width, rounds to the edge", "L-179.99999\r", lng_f, "-180.0", -179.99999, 0},
    {"small but set", "L-0.04\r", lng_f, "  -0.0", -0.04, 0},
    {"a leading blank is passed over", "L 12\r", lng_f, "  12.0", 12.0, 0},
    {"two entries, the last holds", "L12\rL-33\r", lng_f, " -33.0", -33.0, 0},
    {"a refused entry after a good one", "L12\rL200\r", lng_f, "  12.0", 12.0, 1},
    {"a name", "NSATCOM F4\r", name_f, "SATCOM F4", 0.0, 0},
    {"lower case n", "nG-IV\r", name_f, "G-IV", 0.0, 0},
    {"Enter alone blanks the name", "N\r", name_f, "", 0.0, 0},
    {"Esc blanks the name", "NX\x1b", name_f, "", 0.0, 0},
    {"a leading blank is kept in a name", "N  X\r", name_f, "  X", 0.0, 0},
    {"35 characters: the last rings", "N12345678901234567890123456789012345\r", name_f,
     "1234567890123456789012345678901234", 0.0, 1},
};

class sat_entry : public testing::TestWithParam<entry_case> {};

TEST_P(sat_entry, changes_only_its_field_and_comes_back_to_the_prompt)
{
    check_entry(GetParam(), sat_dialog);
}

INSTANTIATE_TEST_SUITE_P(entries, sat_entry, testing::ValuesIn(sat_cases), case_name());

// Names and locations typed in UTF-8 are kept whole in the state, edited
// where the cursor stands; the field shows what the screen's code page has.
TEST(name_entry, keeps_utf8_whole_through_editing)
{
    session s;
    s.term.type("SN").text("Espa\u00f1a \u03a9 ").text("\u4e2d\u6587").ext(75).ext(75).text("\u00d1").type("\r\rA1");
    s.term.text("Pe\u00f1a").ext(71).type("La ").type("\r\r");
    s.run();
    EXPECT_EQ(s.st.given.satellite.name, "Espa\u00f1a \u03a9 \u00d1\u4e2d\u6587");
    EXPECT_EQ(s.st.given.dish.location, "La Pe\u00f1a");
    EXPECT_EQ(s.row(4, 21, 31), "Espa\xa4" "a \xea \xa5?");
    EXPECT_EQ(s.row(5, 21, 27), "La Pe\xa4" "a");
    EXPECT_EQ(s.bells(), 0);
}

} // namespace
