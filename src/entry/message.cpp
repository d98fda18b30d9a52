#include "entry/message.h"

#include "console/console.h"
#include "console/fields.h"
#include "console/kybrd.h"
#include "text/format.h"
#include "text/utf8.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace {

// How long a message stays on the command line, unless a key comes first.
constexpr int message_pause_ms = 2500;
// The table's place: its rows, and the width of the text in them.
constexpr int table_rows = 11, table_text = 74;

int cells(std::string_view text)
{
    int n = 0;
    for (char32_t c : utf8_decode(text))
        n += cell_width(c);
    return n;
}

// The longest beginning of `text` that fits in `width` cells, ended at a
// blank when there is one to end it at, without trailing blanks.
std::string head(std::string_view text, int width)
{
    std::string out;
    std::size_t last_blank = std::string::npos;
    int used = 0;
    for (char32_t c : utf8_decode(text)) {
        const int w = cell_width(c);
        if (used + w > width)
            break;
        if (c == U' ')
            last_blank = out.size();
        out += utf8_encode(c);
        used += w;
    }
    if (out.size() < text.size() && last_blank != std::string::npos && last_blank > 0)
        out.resize(last_blank);
    while (!out.empty() && (out.back() == ' ' || out.back() == ';' || out.back() == ','))
        out.pop_back();
    return out;
}

} // namespace

std::string shortened(const std::string& why, int width)
{
    if (cells(why) <= width)
        return why;
    const std::string dots = "...";
    const std::size_t semi = why.rfind("; ");
    if (semi != std::string::npos) {
        const std::string advice = why.substr(semi + 2);
        const int room = width - cells(advice) - cells(dots + "; ");
        // A beginning of at least a few words, or the advice is no help alone.
        if (room >= 12) {
            const std::string start = head(std::string_view(why).substr(0, semi), room);
            if (!start.empty())
                return start + dots + "; " + advice;
        }
    }
    return head(why, width - cells(dots)) + dots;
}

void say(console& con, const std::string& why)
{
    beep(con);
    const bool long_one = cells(why) > message_width;
    if (long_one) {
        push_scrn(con);
        const std::vector<std::string> lines = wrap_words(why, table_text);
        for (int r = 0; r < table_rows; ++r) {
            con.gotoxy(field::table_col, field::table_first_row + r);
            con.cputs(std::string(field::right_edge - field::table_col, ' '));
            if (r >= 2 && r - 2 < static_cast<int>(lines.size())) {
                con.gotoxy(field::table_col + 2, field::table_first_row + r);
                con.scr().put_utf8(lines[static_cast<std::size_t>(r - 2)], table_text);
            }
        }
    }
    clr_cmd_line(con);
    con.gotoxy(1, cmd_row);
    con.textattr(attr_reverse);
    con.scr().put_utf8(shortened(why), message_width);
    con.textattr(attr_normal);
    con.pause(message_pause_ms);
    if (long_one)
        pop_scrn(con);
}
