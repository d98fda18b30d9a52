#include "console/curses_term.h"

#include "status/exit_status.h"
#include "status/outcome.h"
#include "console/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "text/cp437.h"

#include <curses.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>
#include <langinfo.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t caught_signal = 0;

extern "C" void on_signal(int sig)
{
    caught_signal = sig;
}

void catch_signals()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;   // no restart: a waiting read returns at once
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

// How long curses waits after an Esc for the rest of an escape sequence.
constexpr int esc_delay_ms = 25;
// How often a waiting read looks for a caught signal.
constexpr int poll_ms = 100;

bool big_enough()
{
    return COLS >= scrn_cols && LINES >= scrn_rows;
}

void show_size_notice()
{
    erase();
    int row = 0;
    for (const std::string& l : size_notice(COLS, LINES))
        if (row < LINES)
            mvaddnstr(row++, 0, l.c_str(), COLS);
    curs_set(0);
    refresh();
}

// The terminal type as a refusal names it ("TERM=xterm"), printable ASCII
// only, since it comes from the environment and goes to the terminal; empty
// when TERM is not set.
std::string term_name()
{
    const char* t = std::getenv("TERM");
    if (t == nullptr || *t == '\0')
        return "";
    std::string out = "TERM=";
    for (const char* p = t; *p != '\0' && out.size() < 45; ++p)
        out += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    return out;
}

// The end of a run on a terminal that cannot be driven, as one line: the
// type and `why`, or that TERM is not set.
run_ended terminal_refused(const char* why)
{
    const std::string name = term_name();
    return run_ended(refused("cannot drive this terminal: " +
                             (name.empty() ? std::string("TERM is not set") : name + " " + why) +
                             "; run it in a terminal window such as xterm, or use --print, "
                             "--csv or --json"));
}

// What curses makes of the terminal type, tried on a screen that writes to
// /dev/null, so that nothing reaches the terminal itself.
enum class term_kind { usable, unknown, no_cup };

term_kind try_terminal_type()
{
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr)
        return term_kind::usable;   // not known here; the real start will tell
    SCREEN* sp = newterm(nullptr, out, in);
    if (sp == nullptr)
        return term_kind::unknown;
    const char* cup = tigetstr("cup");
    const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    endwin();
    delscreen(sp);
    return addressable ? term_kind::usable : term_kind::no_cup;
}

// Throws terminal_refused() unless curses knows the terminal type and that
// type can put the cursor anywhere on the screen (which "dumb", for one,
// cannot).
// The type is tried in a child process: curses sets up its handling of
// Ctrl-Z for the first screen a process starts, and a screen started and
// ended here first would leave the real one with the stop signal's default
// action (stopped without giving the terminal back, not drawn after fg).
void check_terminal()
{
    const pid_t child = fork();
    if (child < 0)
        return;   // the real start still refuses an unknown type
    if (child == 0)
        std::_Exit(static_cast<int>(try_terminal_type()));
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        return;
    switch (static_cast<term_kind>(WEXITSTATUS(status))) {
    case term_kind::unknown:
        throw terminal_refused("is not a terminal type curses knows");
    case term_kind::no_cup:
        throw terminal_refused("has no cursor addressing");
    case term_kind::usable:
        break;
    }
}

// Lets every key through as typed while the program runs: XON/XOFF flow
// control off, so that Ctrl-S and Ctrl-Q come in as keys instead of
// stopping and starting the output, and no CR/LF translation of input, so
// that Enter (CR) and Ctrl-J (LF) stay apart. Curses takes this as the
// program's mode, which it brings back after Ctrl-Z; endwin gives back the
// mode the terminal had before.
void keys_through()
{
    const int fd = fileno(stdout);   // the terminal curses drives
    struct termios t;
    if (tcgetattr(fd, &t) == 0) {
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
        tcsetattr(fd, TCSADRAIN, &t);
    }
    def_prog_mode();
}

struct scan_code {
    int key;
    int scan;
};

const scan_code scan_codes[] = {
    {KEY_HOME, 71}, {KEY_UP, 72},   {KEY_PPAGE, 73}, {KEY_LEFT, 75}, {KEY_RIGHT, 77},
    {KEY_END, 79},  {KEY_DOWN, 80}, {KEY_NPAGE, 81}, {KEY_IC, 82},   {KEY_DC, 83},
    {KEY_F(11), 133}, {KEY_F(12), 134},
};

} // namespace

int pc_keys(bool is_key, unsigned wch, int out[2])
{
    if (is_key) {
        if (wch == KEY_ENTER) {
            out[0] = 13;
            return 1;
        }
        if (wch == KEY_BACKSPACE) {
            out[0] = 8;
            return 1;
        }
        if (wch >= static_cast<unsigned>(KEY_F(1)) && wch <= static_cast<unsigned>(KEY_F(10))) {
            out[0] = 0;
            out[1] = 59 + static_cast<int>(wch - KEY_F(1));
            return 2;
        }
        for (const scan_code& s : scan_codes) {
            if (static_cast<unsigned>(s.key) == wch) {
                out[0] = 0;
                out[1] = s.scan;
                return 2;
            }
        }
        return 0;
    }
    if (wch == '\r') {   // Ctrl-J (LF) is a key of its own
        out[0] = 13;
        return 1;
    }
    if (wch == 127 || wch == 8) {   // the erase key, as DEL or as ^H
        out[0] = 8;
        return 1;
    }
    if (wch < 127) {
        out[0] = static_cast<int>(wch);
        return 1;
    }
    int b = cp437_byte(static_cast<char32_t>(wch));
    out[0] = b >= 128 ? b : char_key(static_cast<char32_t>(wch));   // without a byte: by its code point
    return 1;
}

unsigned long narrow_glyph(std::uint8_t b)
{
    struct glyph {
        std::uint8_t b;
        chtype c;
    };
    const glyph line_drawing[] = {
        {0x18, ACS_UARROW},   {0x19, ACS_DARROW},   {0x1A, ACS_RARROW},  {0x1B, ACS_LARROW},
        {0x04, ACS_DIAMOND},  {0x07, ACS_BULLET},   {0xF9, ACS_BULLET},  {0xFA, ACS_BULLET},
        {0xB0, ACS_BOARD},    {0xB1, ACS_CKBOARD},  {0xB2, ACS_CKBOARD}, {0xDB, ACS_BLOCK},
        {0xB3, ACS_VLINE},    {0xC4, ACS_HLINE},    {0xDA, ACS_ULCORNER}, {0xBF, ACS_URCORNER},
        {0xC0, ACS_LLCORNER}, {0xD9, ACS_LRCORNER}, {0xC3, ACS_LTEE},    {0xB4, ACS_RTEE},
        {0xC2, ACS_TTEE},     {0xC1, ACS_BTEE},     {0xC5, ACS_PLUS},    {0xF8, ACS_DEGREE},
        {0xF1, ACS_PLMINUS},  {0xF3, ACS_LEQUAL},   {0xF2, ACS_GEQUAL},  {0xE3, ACS_PI},
        {0x9C, ACS_STERLING},
    };
    if (b == 0)
        return ' ';
    if (b >= 0x20 && b < 0x7F)
        return b;
    for (const glyph& g : line_drawing)
        if (g.b == b)
            return g.c;
    return '?';
}

bool have_terminal()
{
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

std::vector<std::string> size_notice(int cols, int rows)
{
    const std::string text = "Heliotab needs a terminal of at least " + std::to_string(scrn_cols) + "x" +
                             std::to_string(scrn_rows) + "; this one is " + std::to_string(cols) + "x" +
                             std::to_string(rows) +
                             ". Enlarge the window to go on, or press Ctrl-C to quit.";
    const std::size_t width = cols < 1 ? 1 : static_cast<std::size_t>(cols);
    std::vector<std::string> out;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(i, end - i);
        i = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out.push_back(line);
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += word;
        while (line.size() > width) {   // a word longer than a whole line
            out.push_back(line.substr(0, width));
            line.erase(0, width);
        }
    }
    if (!line.empty())
        out.push_back(line);
    return out;
}

curses_term::curses_term()
{
    catch_signals();
    check_terminal();
    if (newterm(nullptr, stdout, stdin) == nullptr)
        throw terminal_refused("cannot be started");
    active_ = true;
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(esc_delay_ms);
    keys_through();
}

curses_term::~curses_term()
{
    finish();
}

void curses_term::finish()
{
    if (active_) {
        ring_due();
        curs_set(1);
        endwin();
        active_ = false;
    }
}

void curses_term::check_signals()
{
    int sig = caught_signal;
    if (sig == 0)
        return;
    finish();
    std::_Exit(sig == SIGINT ? exit_interrupted : 128 + sig);
}

void curses_term::present(const screen& s)
{
    shown_ = &s;
    if (!big_enough()) {
        show_size_notice();
        return;
    }
    for (int row = 1; row <= scrn_rows; ++row) {
        for (int col = 1; col <= scrn_cols; ++col) {
            std::uint8_t a = s.attr_at(col, row);
            attr_t at = A_NORMAL;
            if ((a & 0x70) != 0)
                at |= A_REVERSE;
            if ((a & 0x08) != 0)
                at |= A_BOLD;
            const std::uint8_t ch = s.char_at(col, row);
            const char32_t glyph = s.glyph_at(col, row);
            if (glyph == 0)
                continue;   // the second cell of a wide character drawn before it
            if (!utf8_ && (ch < 0x20 || ch >= 0x7F || glyph != cp437_glyph(ch))) {
                mvaddch(row - 1, col - 1, narrow_glyph(ch) | at);
                continue;
            }
            wchar_t wc[2] = {static_cast<wchar_t>(glyph), 0};
            cchar_t cc;
            setcchar(&cc, wc, at, 0, nullptr);
            mvadd_wch(row - 1, col - 1, &cc);
        }
    }
    move(s.wherey() - 1, s.wherex() - 1);
    curs_set(s.cursor_visible() ? 1 : 0);
    refresh();
}

void curses_term::ring_due()
{
    for (; bells_due_ > 0; --bells_due_)
        ::beep();
}

bool curses_term::fetch(int ms)
{
    timeout(ms < 0 ? poll_ms : ms);
    for (;;) {
        check_signals();
        if (ms != 0)   // about to wait for a key
            ring_due();
        wint_t wch = 0;
        int rc = get_wch(&wch);
        if (rc == ERR) {
            ring_due();   // nothing is waiting
            check_signals();
            if (ms >= 0)
                return false;
            continue;
        }
        if (rc == KEY_CODE_YES && wch == KEY_RESIZE) {
            if (shown_ != nullptr)
                present(*shown_);
            continue;
        }
        if (!big_enough()) {   // keys typed at the size notice are dropped
            ++bells_due_;
            continue;
        }
        int codes[2];
        int n = pc_keys(rc == KEY_CODE_YES, static_cast<unsigned>(wch), codes);
        for (int i = 0; i < n; ++i)
            pending_.push_back(codes[i]);
        if (n > 0)
            return true;
    }
}

bool curses_term::key_waiting()
{
    check_signals();
    if (pending_.empty())
        fetch(0);
    return !pending_.empty();
}

int curses_term::read_key(const screen& s)
{
    if (pending_.empty()) {
        present(s);
        while (pending_.empty())
            fetch(-1);
    }
    int c = pending_.front();
    pending_.pop_front();
    return c;
}

void curses_term::bell()
{
    ++bells_due_;
}

sys_date curses_term::today()
{
    return system_today();
}

void curses_term::pause(const screen& s, int ms)
{
    present(s);
    for (int left = ms; left > 0 && pending_.empty(); left -= poll_ms)
        fetch(left < poll_ms ? left : poll_ms);
}
