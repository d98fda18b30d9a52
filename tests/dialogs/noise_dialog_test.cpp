// The noise dialog: every entry of the four values as a user might type it,
// its keys, and the legend in the bottom border that shows the values.
#include "dialog.h"

#include "dialogs/noise_dialog.h"

#include <functional>

namespace {

// Row 25 is compared with this text to the character, and the expected cursor column comes from
// its length.
const char noise_prompt[] = "EDIT <1> Tsys, <2> Feed loss, <3> Threshold, <4> Sun temp, or <ENTER>:";
// Row 24 with the noise values at their defaults, all 80 columns. Each value sits right-aligned in
// a fixed place, such as " 130.0 K" in columns 10 to 17. noise_fields holds the same columns, so
// the two must change together.
const char legend[] = "+-- Tsys  130.0 K  Feed loss 0.00 dB  Threshold      off  Sun      quiet ------+";
const std::string plain_border = "+" + std::string(78, '-') + "+";

const std::vector<std::string> noise_args = {"87", "SAT", "PLACE", "41.07", "76.2858", "3"};

// The dialog as the N command runs it: the program started with the
// worked example in the given model, its bottom border drawn for that
// model, then the dialog with the keys.
struct noise_run {
    session s;
    bool left = false;   // the dialog returned before the keys ran out

    // Calls noise_dialog directly instead of typing N at the main prompt, so the model can be set
    // between start-up and the dialog. The session stays in `s` for the test to inspect.
    noise_run(model_kind model, const std::string& keys)
    {
        s.start(noise_args);
        // Must come before show_noise, which draws row 24 for the model it finds in the state.
        s.st.given.model.model = model;
        show_noise(s.st, s.con);
        s.term.type(keys);
        // A script that runs out while the dialog still waits for a key ends in script_end.
        // Catching it here leaves the screen as it was at that moment, with `left` still false;
        // only a normal return reaches the assignment.
        try {
            noise_dialog(s.st, s.con);
            left = true;
        } catch (const script_end&) {
        }
    }
};

// A value's place in the legend.
enum { tsys_f, loss_f, threshold_f, sun_f };
// Indexed by the enum above, so the order must be the same. Columns count from 1, as lay()
// expects, and each width is that of the whole place including the unit.
const field noise_fields[] = {
    {10, 24, 8, &state::tsys},
    {30, 24, 7, &state::feed_loss},
    {49, 24, 8, &state::threshold},
    {63, 24, 10, &state::sun_temp},
};

// The first key picks the value and the rest is the entry: "1130\r" is 1, then 130, then Enter.
// Accepted are 20 to 2000 for tsys, 0 to 3 for the feed loss, 0 or 0.1 to 30 for the threshold,
// and 0 or 1000 to 10000000 for the sun. Anything else rings once and keeps the value in use,
// which is the default unless an earlier entry in the same keys set it. Enter alone counts as
// refused too. The -0 case depends on the shown text, since a numeric comparison cannot tell -0
// from 0.
const entry_case noise_cases[] = {
    {"tsys 130", "1130\r", tsys_f, " 130.0 K", 130.0, 0},
    {"tsys 75.5", "175.5\r", tsys_f, "  75.5 K", 75.5, 0},
    {"tsys 20, the low end", "120\r", tsys_f, "  20.0 K", 20.0, 0},
    {"tsys 2000, the high end", "12000\r", tsys_f, "2000.0 K", 2000.0, 0},
    {"tsys 300K is refused: junk after the number", "1300K\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys 1,5 is refused", "11,5\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys 19.99", "119.99\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys 2000.01", "12000.01\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys 0", "10\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys -130", "1-130\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys letters", "1abc\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys nan", "1nan\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys inf", "1inf\r", tsys_f, " 130.0 K", 130.0, 1},
    {"tsys 1e400", "11e400\r", tsys_f, " 130.0 K", 130.0, 1},
    {"a refused tsys keeps the value in use", "1300\r1abc\r", tsys_f, " 300.0 K", 300.0, 1},
    {"tsys Enter alone keeps it", "1300\r1\r", tsys_f, " 300.0 K", 300.0, 1},
    {"tsys Esc keeps it", "1300\r1\x1b", tsys_f, " 300.0 K", 300.0, 1},
    {"a good tsys after a refused one", "15\r1200\r", tsys_f, " 200.0 K", 200.0, 1},

    {"no feed loss", "20\r", loss_f, "0.00 dB", 0.0, 0},
    {"feed loss -0 is 0", "2-0\r", loss_f, "0.00 dB", 0.0, 0},
    {"feed loss 0.35", "20.35\r", loss_f, "0.35 dB", 0.35, 0},
    {"feed loss 3, the high end", "23\r", loss_f, "3.00 dB", 3.0, 0},
    {"feed loss 3.01", "23.01\r", loss_f, "0.00 dB", 0.0, 1},
    {"feed loss -0.1", "2-0.1\r", loss_f, "0.00 dB", 0.0, 1},
    {"feed loss letters are not 0", "2abc\r", loss_f, "0.00 dB", 0.0, 1},
    {"feed loss nan", "2nan\r", loss_f, "0.00 dB", 0.0, 1},
    {"feed loss inf", "2inf\r", loss_f, "0.00 dB", 0.0, 1},
    {"feed loss 1e400", "21e400\r", loss_f, "0.00 dB", 0.0, 1},
    {"a refused feed loss keeps the value in use", "21\r2abc\r", loss_f, "1.00 dB", 1.0, 1},
    {"feed loss Enter alone keeps it", "21\r2\r", loss_f, "1.00 dB", 1.0, 1},

    {"threshold 3", "33\r", threshold_f, " 3.00 dB", 3.0, 0},
    {"threshold 0.1, the low end", "30.1\r", threshold_f, " 0.10 dB", 0.1, 0},
    {"threshold 30, the high end", "330\r", threshold_f, "30.00 dB", 30.0, 0},
    {"threshold 0 turns it off", "33\r30\r", threshold_f, "     off", 0.0, 0},
    {"threshold 0.09", "30.09\r", threshold_f, "     off", 0.0, 1},
    {"threshold 30.01", "330.01\r", threshold_f, "     off", 0.0, 1},
    {"threshold -3", "3-3\r", threshold_f, "     off", 0.0, 1},
    {"threshold letters", "3abc\r", threshold_f, "     off", 0.0, 1},
    {"threshold nan", "3nan\r", threshold_f, "     off", 0.0, 1},
    {"threshold inf", "3inf\r", threshold_f, "     off", 0.0, 1},
    {"threshold 1e400", "31e400\r", threshold_f, "     off", 0.0, 1},
    {"a refused threshold keeps the value in use", "36\r3abc\r", threshold_f, " 6.00 dB", 6.0, 1},
    {"threshold Enter alone keeps it", "36\r3\r", threshold_f, " 6.00 dB", 6.0, 1},

    {"sun 250000", "4250000\r", sun_f, "  250000 K", 250000.0, 0},
    {"sun 1000, the low end", "41000\r", sun_f, "    1000 K", 1000.0, 0},
    {"sun 10000000, the high end", "410000000\r", sun_f, "10000000 K", 1e7, 0},
    {"sun 1e7", "41e7\r", sun_f, "10000000 K", 1e7, 0},
    {"sun 0 is the quiet sun", "4250000\r40\r", sun_f, "     quiet", 0.0, 0},
    {"sun 999", "4999\r", sun_f, "     quiet", 0.0, 1},
    {"sun 10000001", "410000001\r", sun_f, "     quiet", 0.0, 1},
    {"sun -5000", "4-5000\r", sun_f, "     quiet", 0.0, 1},
    {"sun letters", "4abc\r", sun_f, "     quiet", 0.0, 1},
    {"sun nan", "4nan\r", sun_f, "     quiet", 0.0, 1},
    {"sun inf", "4inf\r", sun_f, "     quiet", 0.0, 1},
    {"sun 1e400", "41e400\r", sun_f, "     quiet", 0.0, 1},
    {"a refused sun keeps the value in use", "4250000\r4abc\r", sun_f, "  250000 K", 250000.0, 1},
    {"sun Enter alone keeps it", "4250000\r4\r", sun_f, "  250000 K", 250000.0, 1},
};

class noise_entry : public testing::TestWithParam<entry_case> {};

// Only the case's place changes, on the screen and in the state, and the
// dialog asks again.
TEST_P(noise_entry, changes_only_its_place_and_comes_back_to_the_prompt)
{
    const entry_case& c = GetParam();
    // No keys at all, so this run stops at the dialog's first prompt and gives the screen and
    // state to compare with.
    const noise_run before(model_kind::precise, "");
    const noise_run r(model_kind::precise, c.keys);
    // A reference, not a copy: the loop below recognises the case's own place by its address.
    const field& f = noise_fields[c.field];

    std::vector<std::string> want = rows_of(before.s);
    // Stops the test here if the baseline differs, because lay() overwrites by column and would
    // give a meaningless expectation on another layout. Index 23 is row 24.
    ASSERT_EQ(want[23], legend) << "the legend of the defaults";
    lay(want[23], f.col, padded(c.shown, static_cast<std::size_t>(f.width)));
    expect_rows(r.s, want, c.name);
    // Every place here has a variable, so no null check is needed as in check_entry. The typed
    // value is compared with a tolerance, the other three exactly, since nothing should have
    // written to them.
    for (const field& g : noise_fields) {
        if (&g == &f)
            EXPECT_NEAR((r.s.st.*g.var)(), c.value, 1e-9) << c.name;
        else
            EXPECT_EQ((r.s.st.*g.var)(), (before.s.st.*g.var)()) << c.name << ": another value changed";
    }
    EXPECT_EQ(r.s.bells(), c.bells) << c.name;
    // Ending an entry, even with Enter alone or Esc, goes back to the dialog's own prompt and does
    // not leave the dialog.
    EXPECT_FALSE(r.left) << c.name;
    EXPECT_EQ(r.s.row(25), padded(noise_prompt)) << c.name << ": the dialog's prompt is back";
    // The prompt is 70 characters long, so the cursor belongs in column 72, one blank after the
    // colon.
    EXPECT_EQ(r.s.con.wherex(), static_cast<int>(std::strlen(noise_prompt)) + 2) << c.name;
}

// googletest needs distinct names, and case_name turns punctuation into underscores: "threshold 3"
// and "threshold -3" become threshold_3 and threshold__3. A new case must still differ after that.
INSTANTIATE_TEST_SUITE_P(entries, noise_entry, testing::ValuesIn(noise_cases), case_name());

struct noise_key_case {
    const char* name;
    // A function rather than a string, because extended keys and keys typed ahead need other calls
    // than type().
    std::function<void(script_term&)> keys;
    bool leaves;
    const char* prompt;   // row 25 afterwards, while the dialog runs
    int bells;
};

// An extended key has to count as one key press: F1 rings once, not twice, and a scan code equal
// to the character '3' must not open the threshold question. The key typed ahead is dropped
// without a bell, so that q does not leave the dialog. In the last case "33\r" sets the threshold
// to 3 and the second Enter leaves.
const noise_key_case noise_key_cases[] = {
    {"Enter leaves", [](script_term& t) { t.type("\r"); }, true, "", 0},
    {"Esc leaves", [](script_term& t) { t.type("\x1b"); }, true, "", 0},
    {"Q leaves", [](script_term& t) { t.type("Q"); }, true, "", 0},
    {"q leaves", [](script_term& t) { t.type("q"); }, true, "", 0},
    {"1 asks for tsys", [](script_term& t) { t.type("1"); }, false, "ENTER System Noise Temperature in K:", 0},
    {"2 asks for the feed loss", [](script_term& t) { t.type("2"); }, false, "ENTER Feed Loss in dB:", 0},
    {"3 asks for the threshold", [](script_term& t) { t.type("3"); }, false,
     "ENTER Outage Threshold in dB, 0 for the geometric rule:", 0},
    {"4 asks for the sun", [](script_term& t) { t.type("4"); }, false,
     "ENTER Sun Temperature in K, 0 for the quiet sun:", 0},
    {"5", [](script_term& t) { t.type("5"); }, false, noise_prompt, 1},
    {"0", [](script_term& t) { t.type("0"); }, false, noise_prompt, 1},
    {"N", [](script_term& t) { t.type("N"); }, false, noise_prompt, 1},
    {"F1 rings once", [](script_term& t) { t.ext(59); }, false, noise_prompt, 1},
    {"3's scan code is not 3", [](script_term& t) { t.ext('3'); }, false, noise_prompt, 1},
    {"a key typed ahead is dropped", [](script_term& t) { t.ahead("q"); }, false, noise_prompt, 0},
    {"after an entry, Enter leaves", [](script_term& t) { t.type("33\r\r"); }, true, "", 0},
};

class noise_key : public testing::TestWithParam<noise_key_case> {};

TEST_P(noise_key, leaves_asks_or_rings)
{
    const noise_key_case& c = GetParam();
    session s;
    s.start({"87"});
    s.st.given.model.model = model_kind::precise;
    c.keys(s.term);
    // Set only if noise_dialog returns; when it is still waiting for a key, script_end skips the
    // assignment.
    bool left = false;
    try {
        noise_dialog(s.st, s.con);
        left = true;
    } catch (const script_end&) {
    }
    EXPECT_EQ(left, c.leaves) << c.name;
    EXPECT_EQ(s.bells(), c.bells) << c.name;
    // The prompt of a case that leaves is not read. Row 25 must then be blank, as the main prompt
    // does not run here to write over it.
    if (!c.leaves)
        EXPECT_EQ(s.row(25), padded(c.prompt)) << c.name;
    else
        EXPECT_EQ(s.row(25), padded("")) << c.name << ": the command line is left clear";
}

INSTANTIATE_TEST_SUITE_P(keys, noise_key, testing::ValuesIn(noise_key_cases), case_name());

// The classic model shows no legend: the entries still take effect, and
// the border stays plain whatever is typed.
TEST(noise_dialog, classic_model_keeps_the_plain_border)
{
    // The first case has both entries accepted. In the second both are refused, so the defaults of
    // 130 and 0 stay and each refusal rings, two bells in all.
    struct { const char* keys; double tsys, threshold; int bells; } cases[] = {
        {"1300\r33\r", 300.0, 3.0, 0},
        {"1abc\r3abc\r", 130.0, 0.0, 2},
    };
    for (const auto& c : cases) {
        const noise_run r(model_kind::classic, c.keys);
        // Had an accepted entry redrawn the legend without looking at the model, it would show up
        // here.
        EXPECT_EQ(r.s.row(24), plain_border) << c.keys;
        EXPECT_EQ(r.s.st.tsys(), c.tsys) << c.keys;
        EXPECT_EQ(r.s.st.threshold(), c.threshold) << c.keys;
        EXPECT_EQ(r.s.bells(), c.bells) << c.keys;
    }
}

// The legend follows the state and the model, both ways.
TEST(noise_dialog, legend_follows_the_model)
{
    session s;
    s.start();
    // Written straight into the state, past the dialog's range checks; the border changes only
    // with the show_noise call below.
    s.st.given.noise.tsys = 75.5;
    s.st.given.noise.feed_loss = 0.3;
    s.st.given.noise.threshold = 12.5;
    s.st.given.noise.sun_temp = 420000.0;
    s.st.given.model.model = model_kind::precise;
    show_noise(s.st, s.con);
    EXPECT_EQ(s.row(24), "+-- Tsys   75.5 K  Feed loss 0.30 dB  Threshold 12.50 dB  Sun   420000 K ------+");
    // Going back to classic has to wipe the legend that is already on the row, not just skip
    // drawing it.
    s.st.given.model.model = model_kind::classic;
    show_noise(s.st, s.con);
    EXPECT_EQ(s.row(24), plain_border);
    // A value no rule gives, too wide for its place, leaves the place blank
    // rather than run over the border.
    s.st.given.model.model = model_kind::precise;
    // Written out, this is 13 digits and " K", 15 characters for a place of 10.
    s.st.given.noise.sun_temp = 1e12;
    show_noise(s.st, s.con);
    // The ten columns from 63 are blank, while the other values and the end of the border stay
    // where they were.
    EXPECT_EQ(s.row(24), "+-- Tsys   75.5 K  Feed loss 0.30 dB  Threshold 12.50 dB  Sun            ------+");
}

} // namespace
