// The help text, the paged viewer and the screen save area.
#include "console/console.h"
#include "screens/help.h"
#include "console/script_term.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const hlp = &calc_hlp[0][0][0];
constexpr int last = hlp_pages - 1;

// Stops at the first NUL, so the last line of the last page comes back empty and callers that
// compare it with a screen row must pad it.
std::string line(int p, int i) { return std::string(calc_hlp[p][i]); }

// --- the text ---------------------------------------------------------------

TEST(help_text, every_line_is_80_characters_but_the_last_of_the_last_page)
{
    for (int p = 0; p < hlp_pages; ++p) {
        for (int i = 0; i < hlp_lines; ++i) {
            // The one line left out here is checked below for being empty.
            if (p == last && i == hlp_lines - 1)
                continue;
            EXPECT_EQ(std::strlen(calc_hlp[p][i]), 80u) << "page " << p + 1 << " line " << i + 1;
        }
    }
    const char* end = calc_hlp[last][hlp_lines - 1];
    // Every byte is checked, since a string length of 0 would prove only that the first one is
    // NUL.
    for (int k = 0; k < hlp_width; ++k)
        EXPECT_EQ(end[k], '\0') << "last page line 24 byte " << k;
}

TEST(help_text, end_mark_and_edit_dates_stand_where_the_last_page_puts_them)
{
    EXPECT_EQ(line(last, 20), padded(std::string(38, ' ') + "####"));
    EXPECT_NE(line(last, 22).find("3/12/94"), std::string::npos);
    // From offset 73 an 80-character line has 7 characters left, exactly the length of this date,
    // so it must end in column 80.
    EXPECT_EQ(line(last, 22).substr(73), "8/18/92");
    EXPECT_EQ(line(0, 0).substr(0, 8), "HELIOTAB");
}

// What the pages must tell of, each on a page of its own topic.
TEST(help_text, covers_elements_transits_and_both_beams)
{
    // The newline after each line keeps a topic from matching across two lines, so a phrase that
    // is wrapped in the help text is not found.
    auto page_text = [](int p) {
        std::string t;
        for (int i = 0; i < hlp_lines; ++i)
            t += line(p, i) + "\n";
        return t;
    };
    // Looks only at the first line of each page and gives the first match, or -1 when no page has
    // the heading.
    auto page_of = [&](const char* heading) {
        for (int p = 0; p < hlp_pages; ++p)
            if (line(p, 0).find(heading) != std::string::npos)
                return p;
        return -1;
    };
    const struct {
        const char* heading;
        std::vector<const char*> topics;
    } pages[] = {
        {"Satellites from an Element File",
         {"--elements", "<S> <E>", "STALE", "two years", "--pointing track", "--pointing mean", "figure of"}},
        {"Sun Transits of a Moving Satellite", {"Next", "LEAST SEP", "mask", "<G>", "<Left> and <Right>"}},
        {"Accuracy and Calibration", {"5.25 degrees", "k x wavelength / size", "threshold"}},
    };
    for (const auto& pg : pages) {
        const int p = page_of(pg.heading);
        // Must be an ASSERT: with -1 the loop below would read in front of the array.
        ASSERT_GE(p, 0) << pg.heading;
        for (const char* topic : pg.topics)
            EXPECT_NE(page_text(p).find(topic), std::string::npos) << pg.heading << ": " << topic;
    }
}

// --- one page ---------------------------------------------------------------

std::string footer_text(int p)
{
    // The pieces add up to 78 characters only while both page numbers have one digit: "[SCRN# 1 of
    // 9]" takes 14 and the rest 64. A tenth page would make the text longer than the columns 1 to
    // 78 it is compared with.
    const std::string sh = "\xB1";
    return "[SCRN# " + std::to_string(p + 1) + " of " + std::to_string(hlp_pages) + "]" + sh + "PRESS:" + sh + "<ENTER>" + sh + "<" +
           "\x19" + ">" + sh + "<Pg Dn>" + sh + "<" + "\x18" + ">" + sh + "<Pg Up>" + sh + sh + sh +
           "+++ <Esc> to EXIT +++" + sh;
}

// Every page's footer on row 25: the last page's empty last line leaves
// row 24 blank above it.
class footer : public testing::TestWithParam<int> {};

TEST_P(footer, stands_on_the_last_row_in_reverse_video)
{
    const int p = GetParam(), row = 25;
    script_term term;
    console con(term);
    // Draws one page without the key loop, so no script is needed.
    page(con, hlp, p, last);
    const screen& s = con.scr();

    EXPECT_EQ(s.row_text(row, 1, 78), footer_text(p));
    for (int col = 1; col <= 78; ++col)
        EXPECT_EQ(s.attr_at(col, row), attr_reverse) << "column " << col;
    // The footer stops at column 78, and the two cells after it must be blank and normal. The
    // attribute of the last one also matters to watching_term, which counts a drawing by the
    // change of that cell.
    for (int col = 79; col <= 80; ++col) {
        EXPECT_EQ(s.char_at(col, row), ' ');
        EXPECT_EQ(s.attr_at(col, row), attr_normal);
    }
    for (int r = 1; r < row; ++r) {
        EXPECT_EQ(s.row_text(r), padded(line(p, r - 1))) << "row " << r;
        // ASSERT here ends the test at the first wrong cell instead of reporting up to 80 a row.
        for (int col = 1; col <= 80; ++col)
            ASSERT_EQ(s.attr_at(col, r), attr_normal) << "(" << col << ", " << r << ")";
    }
    EXPECT_FALSE(s.cursor_visible());
    EXPECT_EQ(s.attr(), attr_normal);
    // One past the 78 characters of the footer; the save_area test relies on this position too.
    EXPECT_EQ(con.wherex(), 79);
    EXPECT_EQ(con.wherey(), row);
}

// Range leaves out its upper end, so the pages run from 0 to last.
INSTANTIATE_TEST_SUITE_P(pages, footer, testing::Range(0, hlp_pages));

// --- the viewer's keys --------------------------------------------------------

// A scripted terminal that sees every wait for a key: it counts the pages
// drawn since the last wait (a drawing wipes a mark it leaves in a corner
// cell), and notes whether the cursor was ever visible or the attribute
// other than normal while the viewer waited.
struct watching_term : script_term {
    // The screen handed to read_key is const, so the mark is written through this pointer. It must
    // be set before the first wait, which hview's constructor does.
    screen* scr = nullptr;
    int draws = 0;
    bool cursor_seen = false;
    bool attr_off = false;

    // A cell is two bytes, character then attribute, so with 80 x 25 = 2000 cells this is 2 * 1999
    // + 1 = 3999, the last byte of the image.
    static constexpr int mark_at = 2 * (scrn_cells - 1) + 1;   // attribute of (80, 25)
    static constexpr std::uint8_t mark = 0x4E;

    // Counting comes before the call to the base class, which throws script_end once the keys are
    // used up; the other way round the last page drawn would be missed. With no keys at all there
    // is one wait and draws is 1. Two drawings between waits would count as one.
    int read_key(const screen& s) override
    {
        scrn_image_t img;
        scr->copy_out(img);
        if (img[mark_at] != mark)
            ++draws;
        img[mark_at] = mark;
        scr->copy_in(img);
        cursor_seen = cursor_seen || s.cursor_visible();
        attr_off = attr_off || s.attr() != attr_normal;
        return script_term::read_key(s);
    }
};

// A viewer on a watched terminal. The terminal stands first because members are built in order and
// the console is built on it.
struct hview {
    watching_term term;
    console con{term};

    hview() { term.scr = &con.scr(); }

    // Runs the viewer until the script ends; true when it returned (Esc).
    bool run()
    {
        // Running out of keys is the usual end of a test, not an error: the exception leaves the
        // page on the screen for shown() to read.
        try {
            help(con, hlp, last);
            return true;
        } catch (const script_end&) {
            return false;
        }
    }

    // The page on screen (from 0), told by its first line and its footer;
    // -1 when the screen shows no page whole.
    int shown() const
    {
        for (int p = 0; p < hlp_pages; ++p) {
            // Both must match, so a page whose first line was drawn without its own footer does
            // not count. The mark does not disturb this, as it changes only an attribute beyond
            // column 78.
            if (con.scr().row_text(1) == line(p, 0) && con.scr().row_text(25, 1, 78) == footer_text(p))
                return p;
        }
        return -1;
    }
};

// These are the codes that follow the lead of an extended key. They equal the ASCII codes of G, H,
// I, O, P and Q, and the cases below expect those capitals typed alone to act as Home, Up, Page
// Up, End, Down and Page Down.
constexpr int home = 71, up = 72, pgup = 73, to_end = 79, down = 80, pgdn = 81, f1 = 59;

struct key_case {
    const char* name;
    std::function<void(script_term&)> keys;
    int page;    // shown at the end, from 0
    int bells;
    int draws;   // pages drawn, the first included
};

// A key that cannot move rings and draws nothing, while a digit draws its page even if it is
// already shown. For example End, Up, Page Up gives the first page plus three turns, so 4 drawings
// and page last - 2. The digit cases build the key as '0' + hlp_pages, which is a digit only up to
// nine pages.
const key_case key_cases[] = {
    {"the first page at once", [](script_term&) {}, 0, 0, 1},
    {"Page Down to the last page",
     [](script_term& t) {
         for (int i = 0; i < last; ++i)
             t.ext(pgdn);
     },
     last, 0, last + 1},
    {"one Page Down more rings and does not redraw",
     [](script_term& t) {
         // One press more than the way to the last page takes: the extra one gives the bell, and
         // the drawings stay at last + 1.
         for (int i = 0; i <= last; ++i)
             t.ext(pgdn);
     },
     last, 1, last + 1},
    {"Enter and Down turn forward", [](script_term& t) { t.type("\r").ext(down); }, 2, 0, 3},
    {"Up and Page Up turn back", [](script_term& t) { t.ext(to_end).ext(up).ext(pgup); }, last - 2, 0, 4},
    {"Page Up on the first page rings", [](script_term& t) { t.ext(pgup); }, 0, 1, 1},
    {"Up on the first page rings", [](script_term& t) { t.ext(up); }, 0, 1, 1},
    {"Home on the first page rings", [](script_term& t) { t.ext(home); }, 0, 1, 1},
    {"Home from page 3", [](script_term& t) { t.ext(pgdn).ext(pgdn).ext(home); }, 0, 0, 4},
    {"End from page 1", [](script_term& t) { t.ext(to_end); }, last, 0, 2},
    {"End on the last page rings", [](script_term& t) { t.ext(to_end).ext(to_end); }, last, 1, 2},
    {"Enter on the last page rings", [](script_term& t) { t.ext(to_end).type("\r"); }, last, 1, 2},
    {"3 from page 1", [](script_term& t) { t.type("3"); }, 2, 0, 2},
    {"3 from the last page", [](script_term& t) { t.ext(to_end).type("3"); }, 2, 0, 3},
    {"the last page's digit shows it", [](script_term& t) { t.type({'0' + hlp_pages}); }, last, 0, 2},
    {"1 on page 1 redraws it", [](script_term& t) { t.type("1"); }, 0, 0, 2},
    {"the digit after the last page's and 0 do nothing", [](script_term& t) { t.type({'1' + hlp_pages, '0'}); }, 0,
     0, 1},
    {"Q on page 2 acts as Page Down", [](script_term& t) { t.ext(pgdn).type("Q"); }, 2, 0, 3},
    {"q does nothing", [](script_term& t) { t.ext(pgdn).type("q"); }, 1, 0, 2},
    {"P acts as Down", [](script_term& t) { t.type("P"); }, 1, 0, 2},
    {"O acts as End", [](script_term& t) { t.type("O"); }, last, 0, 2},
    {"H and I act as Up and Page Up", [](script_term& t) { t.type("OHI"); }, last - 2, 0, 4},
    {"G acts as Home", [](script_term& t) { t.type("OG"); }, 0, 0, 3},
    {"G on the first page rings", [](script_term& t) { t.type("G"); }, 0, 1, 1},
    {"other keys do nothing", [](script_term& t) { t.type("x ghp\b\t").ext(f1).type({200}); }, 0, 0, 1},
    {"keys typed ahead of the first page are dropped", [](script_term& t) { t.ahead("PPP"); }, 0, 0, 1},
    {"keys typed while a page is drawn are dropped",
     [](script_term& t) { t.ext(pgdn).ahead("\r\r\r").type("P").ahead("OOO"); }, 2, 0, 3},
    {"keys typed while the bell rings are dropped",
     [](script_term& t) { t.ext(pgup).ahead("PPP"); }, 0, 1, 1},
};

// Found by googletest through the argument's type; without it a failing parameter would be printed
// as raw bytes.
void PrintTo(const key_case& c, std::ostream* os) { *os << c.name; }

class keys : public testing::TestWithParam<key_case> {};

TEST_P(keys, turn_the_pages)
{
    const key_case& c = GetParam();
    hview v;
    c.keys(v.term);
    // No case types Esc, so the viewer must still be waiting when the script ends.
    EXPECT_FALSE(v.run());
    EXPECT_EQ(v.shown(), c.page) << c.name;
    EXPECT_EQ(v.term.bells(), c.bells) << c.name;
    EXPECT_EQ(v.term.draws, c.draws) << c.name;
    EXPECT_FALSE(v.term.cursor_seen) << c.name;
    EXPECT_FALSE(v.term.attr_off) << c.name;
    EXPECT_TRUE(v.term.done()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(viewer, keys, testing::ValuesIn(key_cases));

TEST(viewer, starts_on_the_first_page_every_time)
{
    hview v;
    v.term.ext(to_end).type("\x1b");
    ASSERT_TRUE(v.run());
    // The script is empty by now, so this run stops at its first wait. A page remembered from the
    // first run would show here as the last page.
    EXPECT_FALSE(v.run());
    EXPECT_EQ(v.shown(), 0);
}

// --- save and restore -----------------------------------------------------------

TEST(save_area, the_screen_comes_back_cell_for_cell_after_the_viewer)
{
    script_term term;
    console con(term);
    screen& s = con.scr();
    scrn_image_t before;
    // Characters pass through all 256 values, and so do the attributes, 7 being odd: cell 300
    // holds character 44 and attribute 2100 % 256 = 52. A cell restored in the wrong place or only
    // in part therefore shows.
    for (int k = 0; k < scrn_cells; ++k) {
        before[2 * k] = static_cast<std::uint8_t>(k % 256);
        before[2 * k + 1] = static_cast<std::uint8_t>((k * 7) % 256);
    }
    s.copy_in(before);
    s.textattr(attr_normal);

    term.ext(pgdn).ext(pgdn).type("\x1b");
    push_scrn(con);
    help(con, hlp, last);
    pop_scrn(con);

    scrn_image_t after;
    s.copy_out(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.attr(), attr_normal);
    // Restoring brings back the cells but not the cursor's position, which stays where the viewer
    // left it.
    EXPECT_EQ(con.wherex(), 79);   // after the footer of page 3
    EXPECT_EQ(con.wherey(), 25);

    // The area keeps its contents: a second restore shows the same screen.
    s.clrscr();
    pop_scrn(con);
    s.copy_out(after);
    EXPECT_EQ(after, before);
}

// --- the I command in the running program ----------------------------------------

const std::vector<std::string> example_args = {"87",      "EXAMPLE SATELLITE", "EXAMPLE EARTH STATION",
                                               "41.07",   "76.2858",           "3"};

TEST(info_command, puts_the_main_screen_back_and_recomputes_the_pointing_data)
{
    session s;
    s.run(example_args);
    scrn_image_t before;
    s.con.scr().copy_out(before);

    s.term.type("I").ext(pgdn).ext(pgdn).ext(pgdn).ext(pgdn).type("\x1b");
    s.resume();
    ASSERT_FALSE(s.quit);
    scrn_image_t after;
    s.con.scr().copy_out(after);

    // Everything but the four pointing fields of row 8, which calc_stat fills.
    auto pointing = [](int col, int row) {
        // These cells are left out of the character comparison only; their attributes must still
        // match.
        return row == 8 && ((col >= 11 && col <= 17) || (col >= 30 && col <= 36) ||
                            (col >= 52 && col <= 60) || (col >= 68 && col <= 77));
    };
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            // Turns a position counted from 1 into a byte offset: column 11 of row 8 is 2 * (7 *
            // 80 + 10) = 1140, with its attribute at 1141.
            int k = 2 * ((row - 1) * 80 + (col - 1));
            if (!pointing(col, row)) {
                ASSERT_EQ(after[k], before[k]) << "character at (" << col << ", " << row << ")";
            }
            ASSERT_EQ(after[k + 1], before[k + 1]) << "attribute at (" << col << ", " << row << ")";
        }
    }
    EXPECT_EQ(s.row(8, 11, 17), " 196.07");
    EXPECT_TRUE(s.con.scr().cursor_visible());
    EXPECT_EQ(s.bells(), 0);
}

TEST(info_command, example_page_is_what_the_program_draws)
{
    session s;
    // The literals join into one string and are split only to show the separate entries.
    s.term.type("A" "4" "5\r" "\r" "O" "1992\r" "S\r");
    s.run(example_args);
    ASSERT_FALSE(s.quit);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(line(2, i), s.row(3 + i)) << "page 3 line " << i + 1 << " against screen row " << 3 + i;
    EXPECT_EQ(line(2, 22), padded(main_prompt));
}

} // namespace
