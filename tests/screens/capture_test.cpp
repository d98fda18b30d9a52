// The capture of the screen to a file or a device: the bytes written, the
// names taken, the entries that save nothing, the names that cannot be
// saved to, the file mode and the failures of a full or limited device.
#include "screens/capture.h"
#include "console/console.h"
#include "console/script_term.h"
#include "session.h"
#include "command_line/heliotab.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> station{"87", "NAME", "LOC", "41.07", "76.2858", "3"};
const char prompt[] = "SAVE TO <DR:FILENAME.EXT>: ";
// What follows every failure's message while it waits for a key.
const std::string hint = "  Press a key to go on.";
constexpr std::size_t capture_bytes = 24 * 82;

// A screen whose cells hold every byte value, control codes included, in
// varied attributes, so that nothing can pass for a blank or a frame.
scrn_image_t pattern(int seed)
{
    scrn_image_t img;
    for (int i = 0; i < scrn_cells; ++i) {
        img[2 * i] = static_cast<std::uint8_t>(i * 7 + seed);
        img[2 * i + 1] = static_cast<std::uint8_t>(i * 3 + seed);
    }
    return img;
}

// What the file must hold for this image: the characters of rows 1 to 24,
// each row ended by CR LF.
std::string capture_of(const scrn_image_t& img)
{
    std::string s;
    for (int row = 0; row < 24; ++row) {
        for (int col = 0; col < 80; ++col)
            s.push_back(static_cast<char>(img[2 * (row * 80 + col)]));
        s += "\r\n";
    }
    return s;
}

// The same, for what a session shows.
std::string capture_of(const session& s)
{
    std::string out;
    for (int r = 1; r <= 24; ++r)
        out += s.row(r) + "\r\n";
    return out;
}

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rows 1 to 24, characters and attributes.
std::vector<std::uint8_t> top_rows(const scrn_image_t& img)
{
    return std::vector<std::uint8_t>(img.begin(), img.begin() + 24 * 160);
}

std::vector<std::uint8_t> top_rows(const console& con)
{
    scrn_image_t img;
    con.scr().copy_out(img);
    return top_rows(img);
}

// The capture called on its own over a patterned screen, with the cursor
// on the command line as the quit sequence leaves it.
struct direct {
    script_term term;
    console con{term};
    scrn_image_t img;

    explicit direct(int seed = 1) : img(pattern(seed))
    {
        con.scr().copy_in(img);
        con.gotoxy(40, 25);
    }
    void save() { save_scrn_to_disk(con); }
};

// Each test runs in a fresh directory of its own under /tmp, the working
// directory while it runs, removed afterwards.
class capture_dir : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/heliotab-capture-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        home_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        fs::current_path(home_);
        fs::remove_all(dir_);
    }
    // Every path below the directory, relative to it.
    std::set<std::string> files() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            out.insert(fs::relative(e.path(), dir_).string());
        return out;
    }

    fs::path dir_;
    fs::path home_;
};

TEST_F(capture_dir, writes_rows_1_to_24_cell_by_cell_and_leaves_the_screen_alone)
{
    direct d;
    d.term.type("out.txt\r");
    d.save();
    std::string file = slurp("out.txt");
    EXPECT_EQ(file.size(), capture_bytes);
    EXPECT_EQ(file, capture_of(d.img));
    EXPECT_EQ(top_rows(d.con), top_rows(d.img));
    EXPECT_EQ(d.con.wherex(), 80);
    EXPECT_EQ(d.con.wherey(), 24);
    EXPECT_EQ(d.term.bells(), 0);
    EXPECT_TRUE(d.term.done());
}

TEST_F(capture_dir, through_the_quit_sequence_the_file_is_the_screen_shown)
{
    session s;
    s.term.type("Q" "Y" "out.txt\r");
    s.run(station);
    EXPECT_EQ(slurp("out.txt"), capture_of(s));
    EXPECT_EQ(s.row(4, 1, 30), "| Satellite Name  : NAME      ");
    EXPECT_EQ(s.row(25), padded("QUIT PROGRAM?  <Y>es or <N>o:"));
    EXPECT_EQ(s.bells(), 0);
}

struct name_case {
    const char* what;
    const char* keys;
    const char* file;   // the one file there afterwards
    int bells;
};

const name_case name_cases[] = {
    {"the padding blanks are dropped", "OUT.TXT\r", "OUT.TXT", 0},
    {"blanks typed at the end are dropped too", "out.txt   \r", "out.txt", 0},
    {"a blank inside is kept", "my screen.txt\r", "my screen.txt", 0},
    {"a 25th character rings and is not taken", "abcdefghijklmnopqrstuvwxY\r",
     "abcdefghijklmnopqrstuvwx", 1},
};

class capture_name : public capture_dir, public testing::WithParamInterface<name_case> {};

TEST_P(capture_name, names_the_file_after_the_entry)
{
    const name_case& c = GetParam();
    direct d;
    d.term.type(c.keys);
    d.save();
    EXPECT_EQ(files(), std::set<std::string>{c.file}) << c.what;
    EXPECT_EQ(slurp(c.file), capture_of(d.img)) << c.what;
    EXPECT_EQ(d.term.bells(), c.bells) << c.what;
}

INSTANTIATE_TEST_SUITE_P(entries, capture_name, testing::ValuesIn(name_cases));

struct before_case {
    const char* what;
    std::function<void()> make;   // puts something at out.txt
};

const before_case before_cases[] = {
    {"an earlier capture of another screen",
     [] {
         direct d(99);
         d.term.type("out.txt\r");
         d.save();
     }},
    {"a longer file", [] { std::ofstream("out.txt", std::ios::binary) << std::string(5000, 'x'); }},
};

class capture_over : public capture_dir, public testing::WithParamInterface<before_case> {};

TEST_P(capture_over, leaves_only_the_new_capture)
{
    GetParam().make();
    direct d;
    d.term.type("out.txt\r");
    d.save();
    EXPECT_EQ(slurp("out.txt"), capture_of(d.img)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(files, capture_over, testing::ValuesIn(before_cases));

struct nothing_case {
    const char* what;
    const char* keys;
    const char* echo;   // what stays after the prompt
};

const nothing_case nothing_cases[] = {
    {"Enter on an empty entry", "\r", ""},
    {"Esc after some letters", "abc\x1b", "abc"},
    {"a leading blank", " out.txt\r", " out.txt"},
};

class capture_nothing : public capture_dir, public testing::WithParamInterface<nothing_case> {};

TEST_P(capture_nothing, returns_at_once_with_no_file_and_no_bell)
{
    const nothing_case& c = GetParam();
    direct d;
    d.term.type(c.keys);
    d.save();   // a wait for a further key would end the script here
    EXPECT_TRUE(files().empty()) << c.what;
    EXPECT_EQ(d.term.bells(), 0) << c.what;
    std::string row = std::string(prompt) + c.echo;
    EXPECT_EQ(d.con.scr().row_text(25), padded(row)) << c.what;
    EXPECT_EQ(d.con.wherex(), static_cast<int>(row.size()) + 1) << c.what;
    EXPECT_EQ(top_rows(d.con), top_rows(d.img)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(entries, capture_nothing, testing::ValuesIn(nothing_cases));

struct refused_case {
    const char* what;
    const char* name;
    bool needs_no_root;   // root writes into a read-only directory anyway
};

const refused_case refused_cases[] = {
    {"a directory that does not exist", "nodir/out.txt", false},
    {"a directory as the name", "sub", false},
    {"a plain file as the directory", "plain/out.txt", false},
    {"a directory that cannot be written", "ro/out.txt", true},
    {"a directory of the system that takes no files", "/proc/out.txt", false},
};

class capture_refused : public capture_dir, public testing::WithParamInterface<refused_case> {
protected:
    void SetUp() override
    {
        capture_dir::SetUp();
        fs::create_directory("sub");
        fs::create_directory("ro");
        fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
        std::ofstream("plain") << "x";
    }
};

TEST_P(capture_refused, says_cannot_save_rings_and_waits_for_a_key)
{
    const refused_case& c = GetParam();
    std::set<std::string> before = files();
    direct d;
    d.term.type(std::string(c.name) + "\r");
    d.term.ext(59);   // F1: one key of two codes, both read and dropped
    d.save();
    EXPECT_EQ(d.con.scr().row_text(25),
              padded("!! CANNOT SAVE TO: " + padded(c.name, 24) + " !!" + hint))
        << c.what;
    EXPECT_EQ(d.term.bells(), 1) << c.what;
    EXPECT_TRUE(d.term.done()) << c.what;
    EXPECT_EQ(files(), before) << c.what;
    EXPECT_FALSE(fs::exists("/proc/out.txt"));
    EXPECT_EQ(top_rows(d.con), top_rows(d.img)) << c.what;
}

// The cases that hold for the user running the tests.
std::vector<refused_case> refused_for_this_user()
{
    std::vector<refused_case> out;
    for (const refused_case& c : refused_cases)
        if (!(c.needs_no_root && ::geteuid() == 0))
            out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(names, capture_refused, testing::ValuesIn(refused_for_this_user()));

const mode_t umasks[] = {0, 022, 027, 077};

class capture_mode : public capture_dir, public testing::WithParamInterface<mode_t> {};

TEST_P(capture_mode, is_0666_less_the_umask)
{
    mode_t old = ::umask(GetParam());
    direct d;
    d.term.type("out.txt\r");
    d.save();
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat("out.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~GetParam());
}

INSTANTIATE_TEST_SUITE_P(umasks, capture_mode, testing::ValuesIn(umasks));

// In the quit sequence: what row 25 shows where the script ends, and the
// bells rung by then. Rows 1 to 24 are always the start-up screen.
struct device_case {
    const char* what;
    const char* keys;
    std::string row25;
    int bells;
    const char* ahead = "";   // keys already waiting when the outcome shows
};

const device_case device_cases[] = {
    {"/dev/null takes the capture silently", "QY/dev/null\r",
     padded("QUIT PROGRAM?  <Y>es or <N>o:"), 0},
    {"a full device: the message waits for a key", "QY/dev/full\r",
     padded("!! FILE/DEVICE ERROR !!" + hint), 1},
    {"a full device: a key typed before the message does not dismiss it", "QY/dev/full\r",
     padded("!! FILE/DEVICE ERROR !!" + hint), 1, "Y"},
    {"a full device: after the key the quit question", "QY/dev/full\rx",
     padded("QUIT PROGRAM?  <Y>es or <N>o:"), 1},
    {"a full device: back to the program after N", "QY/dev/full\rxN", padded(main_prompt), 2},
    {"a missing directory: the message waits for a key", "QYnodir/out.txt\r",
     padded("!! CANNOT SAVE TO: nodir/out.txt            !!" + hint), 1},
    {"a missing directory: after the key the quit question", "QYnodir/out.txt\rx",
     padded("QUIT PROGRAM?  <Y>es or <N>o:"), 1},
};

class capture_quit : public capture_dir, public testing::WithParamInterface<device_case> {};

TEST_P(capture_quit, shows_the_outcome_until_the_next_key)
{
    const device_case& c = GetParam();
    session start;
    start.run(station);
    session s;
    s.term.type(c.keys).ahead(c.ahead);
    s.run(station);
    EXPECT_EQ(s.row(25), c.row25) << c.what;
    EXPECT_EQ(s.bells(), c.bells) << c.what;   // N at the quit question rings too
    EXPECT_EQ(top_rows(s.con), top_rows(start.con)) << c.what;
    EXPECT_TRUE(files().empty()) << c.what;
    EXPECT_FALSE(s.quit);
}

INSTANTIATE_TEST_SUITE_P(quit, capture_quit, testing::ValuesIn(device_cases));

// A file that may grow only to 1000 bytes: the capture is cut short part
// way, which must be reported like any other failed write.
TEST_F(capture_dir, a_write_cut_short_is_reported_once)
{
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    direct d;
    d.term.type("out.txt\r");
    d.term.type("x");
    d.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(slurp("out.txt"), capture_of(d.img).substr(0, 1000));
    EXPECT_EQ(d.con.scr().row_text(25), padded("!! FILE/DEVICE ERROR !!" + hint));
    EXPECT_EQ(d.term.bells(), 1);
    EXPECT_TRUE(d.term.done());
    EXPECT_EQ(top_rows(d.con), top_rows(d.img));
}

} // namespace
