// heliotab serve --config FILE: the file's lines as the command line's
// options, read by the server's own parser.
#include "serve/server.h"
#include "command_line/serve_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Takes a configuration file through two layers: config_words turns its text into option words,
// and expand_config puts those words in place of --config before parse_serve reads the whole line.
// The first test checks the words or the message for each text, without touching the disk. The
// other two go through parse_with, mostly with real files from scratch_file, and each removes the
// files it made.
struct config_case {
    const char* text;
    // Left empty for a refused text, because the loop compares against an empty vector when there
    // is no value.
    std::vector<std::string> words;
    const char* error;   // a part of the message; nullptr when accepted
};

TEST(ServeConfig, LinesBecomeOptions)
{
    const config_case cases[] = {
        {"", {}, nullptr},
        {"# comment only\n\n   \n", {}, nullptr},
        {"port = 8081\nbind=::1\r\n  stations =  /srv/station.csv  \n",
         {"--port", "8081", "--bind", "::1", "--stations", "/srv/station.csv"}, nullptr},
        {"time_limit = 20\n", {"--time-limit", "20"}, nullptr},
        {"elements = \" a b.tle \"\n", {"--elements", " a b.tle "}, nullptr},
        {"elements = x=y.tle", {"--elements", "x=y.tle"}, nullptr},
        {"port = \n", {"--port", ""}, nullptr},
        {"port 8080\n", {}, "serve.conf line 1: no '='"},
        {"\n= 8080\n", {}, "serve.conf line 2: no name before '='"},
        {"Port Number = 1\n", {}, "line 1: no name"},
        {"port = 1\nport = 2\n", {}, "line 2: port is given twice"},
        {"config = other.conf\n", {}, "cannot name another"},
    };
    for (const config_case& c : cases) {
        const outcome<std::vector<std::string>> words = config_words(c.text, "serve.conf");
        const std::string error = words ? std::string() : words.message();
        EXPECT_EQ(words ? *words : std::vector<std::string>(), c.words) << c.text;
        if (c.error)
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        else
            EXPECT_EQ(error, "") << c.text;
    }
}

std::string scratch_file(const std::string& text)
{
    // mkstemp writes the real name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/heliotab_config_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    return name;
}

serve_parsed parse_with(const std::vector<std::string>& args, std::string& error)
{
    // Word 0 is the command's own name, so the options start at index 1 as they do in main.
    std::vector<const char*> argv{"serve"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    const outcome<std::vector<std::string>> expanded = expand_config(static_cast<int>(argv.size()), argv.data());
    // Only a failed expansion is reported here; what the server's parser refuses comes back in the
    // returned value's own error.
    error = expanded ? std::string() : expanded.message();
    const std::vector<std::string> words = expanded ? *expanded : std::vector<std::string>();
    // These pointers refer into words, which therefore has to stay unchanged until parse_serve
    // returns.
    std::vector<const char*> w;
    for (const std::string& s : words)
        w.push_back(s.c_str());
    return parse_serve(static_cast<int>(w.size()), w.data());
}

TEST(ServeConfig, FileReadByTheServersParser)
{
    const std::string path = scratch_file("# the service's\nport = 8081\nbind = 127.0.0.2\n");
    std::string error;
    serve_parsed p = parse_with({"--config", path}, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.opt.port, 8081);
    EXPECT_EQ(p.opt.bind, "127.0.0.2");

    // A later option overrides the file; an earlier one is overridden by it.
    p = parse_with({"--port", "9000", "--config=" + path, "--bind", "::1"}, error);
    EXPECT_EQ(p.opt.port, 8081);
    EXPECT_EQ(p.opt.bind, "::1");

    // A value the server refuses is refused as on the command line.
    const std::string bad = scratch_file("port = 99999\n");
    // Expansion passes 99999 on as plain text, so its error stays empty and only the parser's
    // range check names --port.
    p = parse_with({"--config", bad}, error);
    EXPECT_EQ(error, "");
    EXPECT_NE(p.error.find("--port"), std::string::npos) << p.error;
    std::remove(bad.c_str());
    std::remove(path.c_str());
}

TEST(ServeConfig, FilesThatCannotBeTaken)
{
    // 70 * 1024 is 71680 bytes against a limit of 65536. The text is one long comment, so nothing
    // but its size can get it refused.
    const std::string big = scratch_file(std::string(70 * 1024, '#'));
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--config"}, "--config: a value is missing"},
        {{"--config="}, "--config: give the configuration file"},
        {{"--config", "/nonexistent/serve.conf"}, "--config /nonexistent/serve.conf: cannot read the file"},
        {{"--config", "/"}, "--config /: cannot read the file"},
        {{"--config", big}, "larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        std::string error;
        parse_with(c.args, error);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::remove(big.c_str());
}

} // namespace
