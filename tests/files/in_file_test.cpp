// Reading an input file whole, never beyond its limit.
#include "files/in_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives each test a new folder under /tmp and removes it afterwards. The tests hand read_bounded()
// regular files around the limit, a folder, devices, a missing path and a pipe, then check the
// kind of failure together with either the text or the reason. The last test needs no files and
// checks how sizes are put into words.
class in_file : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be an array of its own and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/heliotab-in-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // rmdir takes only an empty folder, so a file that a new test makes must be added here.
        // Names a test did not make simply fail to be removed.
        for (const char* f : {"/small", "/at_limit", "/beyond", "/empty", "/fifo"})
            std::remove((dir + f).c_str());
        rmdir(dir.c_str());
    }
    // The name brings its own leading slash, since dir ends without one.
    std::string make(const char* name, const std::string& text)
    {
        const std::string path = dir + name;
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir;
};

TEST_F(in_file, reads_regular_files_up_to_the_limit_and_refuses_the_rest)
{
    // The limit itself is allowed: 16 bytes are read, 17 are refused.
    const std::size_t limit = 16;
    const struct {
        std::string path;
        read_failure failure;
        std::string text;   // when read
        const char* why;    // part of the reason, when refused
    } rows[] = {
        {make("/small", "1 25544U\n"), read_failure::none, "1 25544U\n", ""},
        {make("/at_limit", std::string(16, 'x')), read_failure::none, std::string(16, 'x'), ""},
        {make("/empty", ""), read_failure::none, "", ""},
        {make("/beyond", std::string(17, 'x')), read_failure::too_large, "", "more than 16 bytes"},
        {dir, read_failure::folder, "", "folder"},
        {"/dev/zero", read_failure::device, "", "device"},
        {"/dev/null", read_failure::device, "", "device"},
        {dir + "/missing", read_failure::cannot_open, "", "No such file"},
        // Its size says 0 but it holds more: a file that grows while read.
        {"/proc/self/maps", read_failure::too_large, "", "more than 16 bytes"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        const read_result got = read_bounded(r.path, limit);
        EXPECT_EQ(got.failure, r.failure);
        EXPECT_EQ(got.ok(), r.failure == read_failure::none);
        if (got.ok()) {
            EXPECT_EQ(got.value(), r.text);
        } else {
            EXPECT_NE(got.message().find(r.why), std::string::npos) << got.message();
        }
    }
}

// A pipe that never ends is read up to the limit and no further.
TEST_F(in_file, stops_an_endless_pipe_at_the_limit)
{
    const std::string fifo = dir + "/fifo";
    // The pipe must exist before the fork, or the child's fopen could create a regular file under
    // that name.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe waits for the other end, so the writer has to be a process of its own.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        std::FILE* f = std::fopen(fifo.c_str(), "w");
        const std::string chunk(4096, 'z');
        while (f && std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size()) {
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise be run and flushed twice.
        _exit(0);
    }
    const read_result got = read_bounded(fifo, 100000);
    // The child may still be blocked in its open or a write; killing it first keeps waitpid from
    // hanging.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(got.failure, read_failure::too_large);
    EXPECT_NE(got.message().find("more than 100000 bytes"), std::string::npos) << got.message();
}

TEST(size_words, names_whole_units)
{
    EXPECT_EQ(size_words(max_input_bytes), "1 GiB");
    EXPECT_EQ(size_words(64 * 1024), "64 KiB");
    // 1500 is no whole number of KiB, so it is given in bytes and not rounded.
    EXPECT_EQ(size_words(1500), "1500 bytes");
}

} // namespace
