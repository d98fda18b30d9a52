#include "screens/capture.h"

#include "console/console.h"
#include "console/keyboard.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int name_width = 24;
constexpr int capture_rows = scrn_rows - 1;   // the command line is not kept
constexpr std::size_t line_size = scrn_cols + 2;
constexpr std::size_t capture_size = capture_rows * line_size;   // 1968

const char save_prompt[] = "SAVE TO <DR:FILENAME.EXT>: ";
const char device_error[] = "!! FILE/DEVICE ERROR !!";
// What follows a failure's message, so that the wait does not look hung.
const char key_hint[] = "  Press a key to go on.";

using capture_t = std::array<char, capture_size>;

// Rows 1 to 24 as the file holds them, read cell by cell with the cursor
// put on each cell in turn; the cells themselves are left alone.
capture_t read_rows(console& con)
{
    capture_t out{};
    std::size_t n = 0;
    for (int row = 1; row <= capture_rows; ++row) {
        for (int col = 1; col <= scrn_cols; ++col) {
            con.gotoxy(col, row);
            out[n++] = static_cast<char>(con.scr().char_at(con.wherex(), con.wherey()));
        }
        out[n++] = '\r';
        out[n++] = '\n';
    }
    return out;
}

// The entry without the blanks that fill it up to its width.
std::string name_used(const char* entry)
{
    std::string name(entry);
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// Creates or empties the file, or opens the device, for writing; -1 when
// that fails.
int open_capture(const std::string& name)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all n bytes, going on after a short write and trying an
// interrupted one again. False when any of it could not be written.
bool write_all(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd, p, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Closes the file. An interrupted close has still released it and cannot
// be tried again, so only a reported error counts as a failure.
bool close_capture(int fd)
{
    return ::close(fd) == 0 || errno == EINTR;
}

// Shows a failure at the start of row r, and after it that a key goes on,
// with the bell, and leaves it there until the user presses a key, which is dropped (both codes of a key
// without a character). Keys typed before the message came are not taken
// as having seen it.
void report(console& con, int r, const std::string& msg)
{
    con.gotoxy(1, r);
    con.plain(msg);
    con.plain(key_hint);
    beep(con);
    clr_kybrd(con);
    if (con.read_key() == 0)
        con.read_key();
}

} // namespace

void save_scrn_to_disk(console& con)
{
    const int r = con.wherey();
    con.gotoxy(1, r);
    con.clreol();
    con.plain(save_prompt);

    char entry[name_width + 1];
    get_kybrd(con, entry, name_width);
    if (entry[0] == ' ')
        return;

    con.gotoxy(1, r);
    con.clreol();
    int fd = open_capture(name_used(entry));
    if (fd < 0) {
        report(con, r, fmt("!! CANNOT SAVE TO: %s !!", entry));
        return;
    }

    // The whole capture goes out in one piece after the rows are read, so
    // a failure is always found here, and its message goes on row r: the
    // screen area stays as it was whatever happens.
    const capture_t rows = read_rows(con);
    const bool written = write_all(fd, rows.data(), rows.size());
    const bool closed = close_capture(fd);
    if (!written || !closed)
        report(con, r, device_error);
}
