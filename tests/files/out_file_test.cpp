// Writing a report file: all of it or nothing, and never a temporary file
// left behind.
#include "files/out_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The line a refused write says, empty when it was written; a refusal is
// always an output not written.
std::string said(const done& d)
{
    if (d.ok())
        return "";
    // Every refusal that passes through here has its status checked too. The check is not fatal,
    // so the caller still gets the message.
    EXPECT_EQ(d.error().status, exit_failed) << d.message();
    return d.message();
}

// The fixture has the name of the class under test and hides it in this namespace, so that class
// must be written ::out_file here.
class out_file : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/heliotab-out-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        // Files can be removed only from a folder that is writable, whatever mode a test left it
        // with.
        chmod(dir.c_str(), 0700);
        for (const std::string& f : files())
            std::remove((dir + "/" + f).c_str());
        rmdir(dir.c_str());
    }

    std::set<std::string> files() const
    {
        // Only "." and ".." are left out. Other names with a leading dot are listed, so a leftover
        // ".heliotab-" temporary makes the comparisons fail.
        std::set<std::string> out;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string n = e->d_name; n != "." && n != "..")
                    out.insert(n);
            closedir(d);
        }
        return out;
    }

    static std::string content(const std::string& path)
    {
        // A file that cannot be opened gives an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static mode_t mode_of(const std::string& path)
    {
        struct stat st {};
        stat(path.c_str(), &st);
        // Drops the file type and keeps the permission bits. If stat fails, the zeroed st gives 0.
        return st.st_mode & 07777;
    }

    std::string dir;
};

TEST_F(out_file, makes_a_new_file_with_the_umask_applied)
{
    for (mode_t mask : {022, 077}) {
        const std::string path = dir + "/new.csv";
        // Without this the second round would replace the first round's file and keep its 0644,
        // where a new file under 077 gets 0600.
        std::remove(path.c_str());
        const mode_t old = umask(mask);
        const std::string err = said(write_out(path, "a,b\n"));
        // The umask belongs to the whole process, so it is put back before anything is checked.
        umask(old);
        EXPECT_EQ(err, "");
        EXPECT_EQ(content(path), "a,b\n");
        EXPECT_EQ(mode_of(path), 0666 & ~mask);
        EXPECT_EQ(files(), std::set<std::string>{"new.csv"});
    }
}

TEST_F(out_file, replaces_a_file_and_keeps_its_permissions)
{
    const std::string path = dir + "/old.ics";
    // The old text is the longer one, so a tail left by writing over it in place would show.
    std::ofstream(path) << "the old calendar, longer than the new one\n";
    // A new file could not get 0640 from the usual umask 022, which gives 0644, so this mode shows
    // that the old one was kept.
    chmod(path.c_str(), 0640);
    EXPECT_EQ(said(write_out(path, "new\n")), "");
    EXPECT_EQ(content(path), "new\n");
    EXPECT_EQ(mode_of(path), 0640u);
    EXPECT_EQ(files(), std::set<std::string>{"old.ics"});
}

TEST_F(out_file, relative_path_in_the_working_folder)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const std::string err = said(write_out("plain.json", "{}\n"));
    // The working folder is also the whole process's. Once back, the file is looked for by its
    // full path, which shows where the bare name was written.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(content(dir + "/plain.json"), "{}\n");
    EXPECT_EQ(files(), std::set<std::string>{"plain.json"});
}

// A failure in the middle of writing: the old file stays whole and the
// temporary goes.
TEST_F(out_file, leaves_the_old_file_and_no_temporary_when_writing_fails)
{
    const std::string path = dir + "/sched.csv";
    std::ofstream(path) << "old\n";
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the test may raise it again without privileges.
    small.rlim_cur = 1000;
    // Going past the limit sends SIGXFSZ, which would end the test program. Ignored, it lets the
    // write fail with "File too large" instead.
    auto was = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string err = said(write_out(path, std::string(5000, 'x')));
    // The limit would also hold for files the test program itself writes, so it is lifted before
    // the checks.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, was);
    // rfind from position 0 finds the text only at the very start, so this tests the beginning of
    // the message.
    EXPECT_EQ(err.rfind("cannot write " + path + ": writing the temporary file " + dir + "/.heliotab-", 0), 0u)
        << err;
    EXPECT_NE(err.find("too large"), std::string::npos) << err;
    EXPECT_EQ(content(path), "old\n");
    EXPECT_EQ(files(), std::set<std::string>{"sched.csv"});
}

// Written a piece at a time (more than is held at once): the old file
// stays as it was until the commit, and for good when there is none.
TEST_F(out_file, in_pieces_replaces_the_file_only_at_the_commit)
{
    const std::string path = dir + "/sched.json";
    // Five pieces make 200000 bytes.
    const std::string piece(40000, 'x');
    for (bool commit : {false, true}) {
        std::ofstream(path) << "old\n";
        {
            ::out_file f;
            ASSERT_EQ(said(f.open(path)), "");
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ(said(f.write(piece)), "");
            EXPECT_EQ(content(path), "old\n");
            EXPECT_EQ(files().size(), 2u) << "the temporary file beside it";
            // Without a commit, f is simply destroyed at the end of the block, and the checks
            // after it see what that leaves behind.
            if (commit) {
                EXPECT_EQ(said(f.commit()), "");
            }
        }
        EXPECT_EQ(content(path), commit ? std::string(5 * piece.size(), 'x') : std::string("old\n")) << commit;
        EXPECT_EQ(files(), std::set<std::string>{"sched.json"}) << commit;
    }
}

TEST_F(out_file, says_what_failed_and_what_to_do)
{
    // Root writes into a folder whatever its mode: then take one that the
    // kernel keeps read-only for everybody.
    const std::string locked = geteuid() == 0 ? std::string("/sys") : dir + "/locked";
    if (geteuid() != 0) {
        mkdir(locked.c_str(), 0500);
    }
    mkdir((dir + "/a folder").c_str(), 0700);
    // start must follow directly after "cannot write", the path and a colon; advice may stand
    // anywhere in the message.
    struct {
        std::string path;
        const char* start;
        const char* advice;
    } cases[] = {
        {locked + "/s.csv", "cannot make a temporary file in ", "give -o a file in a folder you can write to"},
        {dir + "/missing/s.csv", "cannot make a temporary file in ", "check the folder of the -o file exists"},
        {dir + "/a folder", "it is a folder", "give -o a file name"},
        {"/dev/full", "writing failed: No space left", "free some space"},
    };
    // Taken after the folders are made, so they belong to the expected set and only something left
    // by a write can differ.
    const std::set<std::string> before = files();
    for (const auto& c : cases) {
        const std::string err = said(write_out(c.path, "text\n"));
        EXPECT_EQ(err.rfind("cannot write " + c.path + ": " + c.start, 0), 0u) << err;
        EXPECT_NE(err.find(c.advice), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
    EXPECT_EQ(files(), before);
    if (geteuid() != 0)
        rmdir(locked.c_str());
    rmdir((dir + "/a folder").c_str());
}

TEST_F(out_file, writes_into_a_device_without_replacing_it)
{
    EXPECT_EQ(said(write_out("/dev/null", "text\n")), "");
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    // A temporary file renamed over the device would have left a regular file here.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(out_file, dash_and_empty_are_standard_output)
{
    for (const char* path : {"-", ""}) {
        // The third argument takes the place of standard output, so the test can read back what
        // was written.
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(said(write_out(path, "to stdout\n", f)), "");
        // write_out leaves the stream open. It must be repositioned between writing and reading,
        // and the test closes it.
        std::rewind(f);
        char buf[64] = {};
        // One byte of the zeroed buffer is never filled, which ends the string for the comparison
        // below.
        EXPECT_EQ(std::fread(buf, 1, sizeof buf - 1, f), 10u);
        EXPECT_STREQ(buf, "to stdout\n");
        std::fclose(f);
    }
    // /dev/full opens normally and fails on writing. Five bytes fit into the stream's buffer, so
    // the error appears only once they are pushed out, and write_out has to notice it before it
    // returns.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const std::string err = said(write_out("-", "text\n", full));
    std::fclose(full);
    EXPECT_EQ(err.rfind("cannot write to standard output: No space left", 0), 0u) << err;
    EXPECT_TRUE(files().empty());
}

} // namespace
