/*
 * Keeps a one-line progress display that worker threads feed through tick and found, which touch
 * atomic counters. When a redraw is due, one ticking thread claims it, builds the text with
 * bar_text and more_text, and passes it to draw. The mutex draw_ covers the writing, drawn_width_
 * and finished_; complete, phase and finish wait for it, while tick gives up if it is taken. Once
 * finish has run nothing more is drawn.
 */
#include "schedule/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

constexpr auto first_after = seconds(1);
constexpr auto every = milliseconds(100);
constexpr int default_columns = 80;
constexpr std::size_t most_cells = 30;   // the bar's cells when there is room
constexpr std::size_t least_cells = 10;  // fewer, and the words go first

// A plain count of clock ticks, so the time of the next draw fits in an atomic integer.
long long ticks_of(steady_clock::time_point t) { return t.time_since_epoch().count(); }

// The columns of the terminal on fd; 0 when it is none or will not say.
int terminal_columns(int fd)
{
    winsize w{};
    return fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &w) == 0 ? w.ws_col : 0;
}

// The room on a line of a terminal `columns` wide: all but its last column.
std::size_t room_of(int columns)
{
    // A width of 80 gives 79, and an unknown one is taken as 80. The floor of 2 keeps at least one
    // column, so the subtraction cannot wrap round.
    return static_cast<std::size_t>(std::max(columns > 0 ? columns : default_columns, 2) - 1);
}

// Columns of UTF-8 text, one a character, and the bytes of its first
// `columns` columns.
std::size_t columns_of(std::string_view s)
{
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is two bytes and one
    // column.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
std::size_t bytes_of_columns(std::string_view s, std::size_t columns)
{
    std::size_t i = 0;
    // Stops at the first byte of the character after the last that fits, so no character is split.
    // For "aéb" and 2 columns it returns 3 bytes.
    for (std::size_t n = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == columns)
            break;
    return i;
}

} // namespace

// Members are set in the order the class declares them: now_ has to stay before start_, and start_
// before next_draw_.
progress::progress(std::size_t total, std::string what, bool shown, write_fn write, clock_fn now, width_fn width)
    : total_(total), what_(std::move(what)), shown_(shown), write_(std::move(write)), now_(std::move(now)),
      width_(std::move(width)), start_(now_()), next_draw_(ticks_of(start_ + first_after))
{
}

// The stream is kept by pointer and the destructor may still write to it, so it must outlive this
// object.
progress::progress(std::size_t total, std::string what, std::FILE* stream)
    : progress(
          total, std::move(what), fileno(stream) >= 0 && ::isatty(fileno(stream)) == 1,
          [stream](std::string_view s) {
              std::fwrite(s.data(), 1, s.size(), stream);
              // The text has no line end, so a buffered stream could hold it back.
              std::fflush(stream);
          },
          [] { return steady_clock::now(); }, [stream] { return terminal_columns(fileno(stream)); })
{
}

progress::~progress() { finish(); }

std::string progress::more_text(std::size_t found, bool counted, std::size_t done, std::size_t total,
                                double elapsed_s)
{
    std::string out;
    if (counted)
        out = std::to_string(found) + (found == 1 ? " window" : " windows");
    if (done > 0 && done < total && elapsed_s >= 0.1) {
        // The pace so far, carried on: 3 of 12 steps in 60 s leave 60 * 9 / 3 = 180 s, written
        // "3:00 left".
        const long left = std::lround(elapsed_s * static_cast<double>(total - done) / static_cast<double>(done));
        char text[32];
        if (left >= 3600)
            std::snprintf(text, sizeof text, "%ld:%02ld:%02ld left", left / 3600, left / 60 % 60, left % 60);
        else
            std::snprintf(text, sizeof text, "%ld:%02ld left", left / 60, left % 60);
        out += (out.empty() ? "" : ", ") + std::string(text);
    }
    return out;
}

std::string progress::bar_text(std::size_t done, std::size_t total, std::string_view what, int columns,
                               std::string_view more)
{
    const std::size_t room = room_of(columns);
    // Keeps the share within 100% and the subtraction of cells below from wrapping.
    if (done > total)
        done = total;
    const std::size_t pct = total == 0 ? 100 : done * 100 / total;
    const std::string counts = std::to_string(done) + " of " + std::to_string(total);
    const std::string share = "] " + std::to_string(pct) + "%";
    // The tails, longest first; the first that leaves room for the least bar.
    std::string tail = share;
    const std::string named = share + "  " + counts + (what.empty() ? "" : " " + std::string(what));
    for (const std::string& t : {more.empty() ? named : named + ", " + std::string(more), named,
                                 share + "  " + counts}) {
        // The 1 is for the opening bracket. On 30 columns the room is 29: "] 25%  50 of 200" is 16
        // long and fits with the least bar, 27 in all, while adding "dish-seasons" would need 40.
        if (t.size() + 1 + least_cells <= room) {
            tail = t;
            break;
        }
    }
    const std::size_t cells = room > tail.size() + 1 ? std::min(most_cells, room - tail.size() - 1) : 0;
    // Rounds down, so the bar fills completely only when every step is done: 50 of 200 on 30 cells
    // gives 7.
    const std::size_t full = total == 0 ? cells : done * cells / total;
    std::string s = "\r[";
    s.append(full, '#');
    s.append(cells - full, '-');
    s += tail;
    // The carriage return takes a byte but no column, hence the 1.
    if (s.size() > room + 1)
        s = "\r" + std::to_string(pct) + "%";
    if (s.size() > room + 1)
        s.resize(room + 1);
    return s;
}

// Asked again for each draw, so a resized terminal is followed.
int progress::columns() const { return width_ ? width_() : default_columns; }

// Call with draw_ held. The text must begin with a carriage return, which the width below leaves
// out.
void progress::draw(std::string s)
{
    // Never past the terminal's room, where the line would wrap; blanks
    // over what is left of the last text.
    const std::size_t room = room_of(columns());
    s.resize(bytes_of_columns(s, room + 1));
    const std::size_t width = columns_of(s) - 1;
    // The terminal may have become narrower since the last draw, and blanks beyond its room would
    // wrap.
    const std::size_t blanks = std::min(drawn_width_, room);
    if (width < blanks)
        s.append(blanks - width, ' ');
    drawn_width_ = std::max(width, blanks);
    write_(s);
}

void progress::tick(std::size_t n)
{
    // Counted even when no bar is shown, as done() reports it.
    done_.fetch_add(n, std::memory_order_relaxed);
    if (!shown_)
        return;
    const long long now = ticks_of(now_());
    long long due = next_draw_.load(std::memory_order_relaxed);
    if (now < due)
        return;
    // One thread draws; the others go back to work.
    if (!next_draw_.compare_exchange_strong(due, now + duration_cast<steady_clock::duration>(every).count()))
        return;
    // A worker does not wait for a slow terminal: if another thread is writing, this redraw is
    // dropped and a later tick makes up for it.
    std::unique_lock<std::mutex> lock(draw_, std::try_to_lock);
    if (!lock.owns_lock() || finished_)
        return;
    draw(bar_text(done_.load(std::memory_order_relaxed), total_, what_, columns(), more_now()));
}

void progress::found(std::size_t n)
{
    found_.fetch_add(n, std::memory_order_relaxed);
    // Set even for n = 0, so a run that counts its finds can show "0 windows".
    counts_found_.store(true, std::memory_order_relaxed);
}

std::string progress::more_now()
{
    return more_text(found_.load(std::memory_order_relaxed), counts_found_.load(std::memory_order_relaxed),
                     done_.load(std::memory_order_relaxed), total_,
                     duration<double>(now_() - start_).count());
}

// Reads finished_ and drawn_width_, so the caller must hold draw_.
bool progress::due_now()
{
    return shown_ && !finished_ && (drawn_width_ > 0 || now_() >= start_ + first_after);
}

void progress::complete()
{
    // With all steps counted, more_text leaves out the time left.
    done_.store(total_, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(draw_);
    if (due_now())
        draw(bar_text(total_, total_, what_, columns(), more_now()));
}

void progress::phase(std::string_view text)
{
    std::lock_guard<std::mutex> lock(draw_);
    if (!due_now())
        return;
    draw("\r" + std::string(text));
}

void progress::finish()
{
    std::lock_guard<std::mutex> lock(draw_);
    // The destructor calls this too, so a second call must write nothing.
    if (finished_)
        return;
    finished_ = true;
    // Blanks over the widest text still on the line, then back to its start, ready for whatever is
    // printed next.
    if (drawn_width_ > 0)
        write_("\r" + std::string(drawn_width_, ' ') + "\r");
}
