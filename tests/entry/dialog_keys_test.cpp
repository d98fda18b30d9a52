// The key tables of the satellite and antenna dialogs: which keys leave,
// which open an entry, and which ring the bell and ask again.
#include "dialog.h"

#include <functional>

namespace {

// Each row plays one session: a letter at the main prompt, then the row's keys. When the run ends,
// the test compares the whole of row 25, the number of bells, the video attributes at both ends of
// the prompt and, for prompts other than the main one, the cursor column. A key that is refused
// has to leave the dialog's own prompt standing, so that text is taken from the dialog objects and
// not typed again here.
const char* const sat_prompt = sat_dialog.prompt;
const char* const ant_prompt = ant_dialog.prompt;

// Rows fill this by position. The hint stands last with a default, so a row whose entry shows none
// can leave it out.
struct key_case {
    const char* name;
    char letter;                                // S or A at the main prompt
    std::function<void(script_term&)> keys;     // then these
    const char* prompt;                         // what row 25 asks afterwards
    // Counted over the whole session and not since the last prompt: F1 and then q ends at the main
    // prompt with 1.
    int bells;
    const char* hint = nullptr;                 // an angle's sign convention, right of its entry
};


// The ext() rows send scan codes that equal the character codes of valid keys: 81 is 'Q', 76 is
// 'L' and 50 is '2'. A reader that lost the difference would leave or open an entry where one bell
// is expected. In the rows typed ahead, a q that was not dropped would end at the main prompt.
const key_case key_cases[] = {
    {"S: Enter leaves", 'S', [](script_term& t) { t.type("\r"); }, main_prompt, 0},
    {"S: Esc leaves", 'S', [](script_term& t) { t.type("\x1b"); }, main_prompt, 0},
    {"S: Q leaves", 'S', [](script_term& t) { t.type("Q"); }, main_prompt, 0},
    {"S: q leaves", 'S', [](script_term& t) { t.type("q"); }, main_prompt, 0},
    {"S: L asks for the longitude", 'S', [](script_term& t) { t.type("L"); }, "ENTER Satellite Longitude:", 0,
     "+ west, - east, or 19.2E"},
    {"S: l asks for the longitude", 'S', [](script_term& t) { t.type("l"); }, "ENTER Satellite Longitude:", 0,
     "+ west, - east, or 19.2E"},
    {"S: N asks for the name", 'S', [](script_term& t) { t.type("N"); }, "ENTER Satellite Name:", 0},
    {"S: n asks for the name", 'S', [](script_term& t) { t.type("n"); }, "ENTER Satellite Name:", 0},
    {"S: a stray letter", 'S', [](script_term& t) { t.type("X"); }, sat_prompt, 1},
    {"S: a digit", 'S', [](script_term& t) { t.type("1"); }, sat_prompt, 1},
    {"S: Tab", 'S', [](script_term& t) { t.type({9}); }, sat_prompt, 1},
    {"S: Ctrl-J is not Enter", 'S', [](script_term& t) { t.type({10}); }, sat_prompt, 1},
    {"S: a code above 127", 'S', [](script_term& t) { t.type({0xE9}); }, sat_prompt, 1},
    {"S: F1 rings once", 'S', [](script_term& t) { t.ext(59); }, sat_prompt, 1},
    {"S: PgDn's scan code is not Q", 'S', [](script_term& t) { t.ext(81); }, sat_prompt, 1},
    {"S: keypad 5's scan code is not L", 'S', [](script_term& t) { t.ext(76); }, sat_prompt, 1},
    {"S: after F1, q still leaves", 'S', [](script_term& t) { t.ext(59).type("q"); }, main_prompt, 1},
    {"S: a key typed ahead is dropped", 'S', [](script_term& t) { t.ahead("q"); }, sat_prompt, 0},
    {"S: three stray keys, three bells", 'S', [](script_term& t) { t.type("xyz"); }, sat_prompt, 3},

    {"A: Enter leaves", 'A', [](script_term& t) { t.type("\r"); }, main_prompt, 0},
    {"A: Esc leaves", 'A', [](script_term& t) { t.type("\x1b"); }, main_prompt, 0},
    {"A: Q leaves", 'A', [](script_term& t) { t.type("Q"); }, main_prompt, 0},
    {"A: q leaves", 'A', [](script_term& t) { t.type("q"); }, main_prompt, 0},
    {"A: 1 asks for the location", 'A', [](script_term& t) { t.type("1"); }, "ENTER Antenna Location:", 0},
    {"A: 2 asks for the latitude", 'A', [](script_term& t) { t.type("2"); }, "ENTER Antenna Latitude:", 0,
     "+ north, - south, or 40.4N"},
    {"A: 3 asks for the longitude", 'A', [](script_term& t) { t.type("3"); }, "ENTER Antenna Longitude:", 0,
     "+ west, - east, or 76.3W"},
    {"A: 4 asks for the time difference", 'A', [](script_term& t) { t.type("4"); },
     "ENTER UTC to LOCAL TX Diff in hours:", 0},
    {"A: 5 asks for the size", 'A', [](script_term& t) { t.type("5"); }, "ENTER Antenna Size in meters:", 0},
    {"A: 6 asks for the mask", 'A', [](script_term& t) { t.type("6"); }, "ENTER Elevation Mask in degrees:", 0},
    {"A: 7", 'A', [](script_term& t) { t.type("7"); }, ant_prompt, 1},
    {"A: 9", 'A', [](script_term& t) { t.type("9"); }, ant_prompt, 1},
    {"A: 0", 'A', [](script_term& t) { t.type("0"); }, ant_prompt, 1},
    {"A: a letter", 'A', [](script_term& t) { t.type("a"); }, ant_prompt, 1},
    {"A: a code above 127", 'A', [](script_term& t) { t.type({0xB2}); }, ant_prompt, 1},
    {"A: F1 rings once", 'A', [](script_term& t) { t.ext(59); }, ant_prompt, 1},
    {"A: M's scan code is not 2", 'A', [](script_term& t) { t.ext(50); }, ant_prompt, 1},
    {"A: a key typed ahead is dropped", 'A', [](script_term& t) { t.ahead("q"); }, ant_prompt, 0},
};

class dialog_key : public testing::TestWithParam<key_case> {};

TEST_P(dialog_key, leaves_asks_or_rings)
{
    const key_case& c = GetParam();
    session s;
    // The letter goes into the script first, because the row's keys are meant for the dialog it
    // opens.
    s.term.type(std::string(1, c.letter));
    c.keys(s.term);
    s.run({"87"});
    // The prompt starts in column 1, so its length is also its last column: 21 for "ENTER
    // Satellite Name:". This counts bytes and holds for prompts with one byte to a cell.
    const int last = static_cast<int>(std::strlen(c.prompt));
    std::string row = c.prompt;
    // For "ENTER Satellite Longitude:" last is 26. One blank, ten entry columns and two blanks
    // fill the row to 39, and the hint starts in column 40. Without a hint the row is the prompt
    // alone, so one shown where none belongs fails too.
    if (c.hint != nullptr) {
        // Two blanks after the entry's ten columns.
        row.resize(static_cast<std::size_t>(last) + 13, ' ');
        row += c.hint;
    }
    EXPECT_EQ(s.row(25), padded(row)) << c.name;
    EXPECT_EQ(s.bells(), c.bells) << c.name;
    // attr_at takes the column first and then the row.
    EXPECT_EQ(s.con.scr().attr_at(1, 25), attr_reverse) << c.name;
    EXPECT_EQ(s.con.scr().attr_at(last, 25), attr_reverse) << c.name;
    EXPECT_EQ(s.con.scr().attr_at(last + 1, 25), attr_normal) << c.name << ": one blank in normal video";
    // This compares pointers, not text. It works because the rows store main_prompt itself; a row
    // that spelled the same words out could be taken for another prompt.
    if (c.prompt != main_prompt) {
        // With last at 21, column 22 is the blank and the cursor waits in 23.
        EXPECT_EQ(s.con.wherex(), last + 2) << c.name << ": the echo starts after the blank";
    }
}

// GoogleTest wants a different name for every instance, so no two rows may come to the same one.
INSTANTIATE_TEST_SUITE_P(keys, dialog_key, testing::ValuesIn(key_cases), case_name());

} // namespace
