// Messages on the command line: cut to its width with the advice kept.
#include "entry/message.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Measures a UTF-8 text in screen cells by decoding it and adding up the width of each character.
// The test sends every row's message through shortened() and compares the result with the exact
// text wanted. It then measures that result with this function, so a wrong expectation in the
// table cannot hide a line that is too wide.
int cells(const std::string& text)
{
    int n = 0;
    for (char32_t c : utf8_decode(text))
        n += cell_width(c);
    return n;
}

TEST(message, is_shortened_to_the_line_with_its_advice_kept)
{
    // These 53 cells and "; " leave 23 of 78 for the beginning: "'ABC' names 3..." takes 16, and
    // one more word would make it 27.
    const std::string advice = "give a catalogue number or a whole name from the file";
    const struct {
        const char* what;
        std::string why;
        int width;
        std::string want;
    } rows[] = {
        {"a message that fits stays whole", "no satellite given; " + advice, 78, "no satellite given; " + advice},
        {"one of exactly the width too", std::string(78, 'x'), 78, std::string(78, 'x')},
        {"the beginning cut at a blank, the advice whole",
         "'ABC' names 3 satellites of the file: 11111, 22222 and 33333; " + advice, 78,
         "'ABC' names 3...; " + advice},
        {"only the last advice is kept whole", "first part; second part is long enough; third", 30,
         "first part; second...; third"},
        {"without advice: cut at a blank", "the elements lie far too many days from this season to be used", 40,
         "the elements lie far too many days..."},
        {"advice too long to leave room for a beginning: cut as a whole", "it failed; " + advice, 40,
         "it failed; give a catalogue number..."},
        {"a word longer than the line is cut inside it", std::string(50, 'y'), 20, std::string(17, 'y') + "..."},
        {"wide characters take two cells and are not cut in half", "中中中中中中中中中中中中 中中", 20,
         "中中中中中中中中..."},
    };
    for (const auto& r : rows) {
        const std::string got = shortened(r.why, r.width);
        EXPECT_EQ(got, r.want) << r.what;
        // Cells, not bytes: eight wide characters and the dots are 19 cells but 27 bytes, and a
        // ninth would make 21 cells.
        EXPECT_LE(cells(got), r.width) << r.what;
    }
}

} // namespace
