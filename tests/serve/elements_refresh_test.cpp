// An element file served from a URL and fetched again: the same bytes are
// no new reading, new ones are, and a failed or broken fetch keeps the last
// good satellites in service with the reason, logged once, until mended.
#include "file_text.h"
#include "serve/elements_watch.h"
#include "tiny_server.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

namespace {

// The name fills the first three characters, so the test can make a second, different reading by
// writing TWO over them while the two element lines, checksums included, stay as they are.
const std::string one =
    "ONE\n1 99001U 27001A   27060.25000000  .00000000  00000-0  00000-0 0  9991\n"
    "2 99001   4.5000  80.0000 0003000 270.0000 171.5753  1.00271000   101\n";

} // namespace

TEST(elements_refresh, keeps_the_last_good_satellites)
{
    tiny_server server("/sats.tle?key=abc");
    server.answer(200, one);
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / ("heliotab-refresh-" +
                                                                                  std::to_string(::getpid()));
    std::FILE* log = std::tmpfile();
    elements_fetching f;
    f.how.cache_dir = cache.string();
    f.refresh_minutes = 0;
    {
        // The watch takes the address twice, in full and as shown_url gives it; the problems
        // checked below must not hold the key=abc of the full one. Its block ends before the log
        // is read back and the cache folder removed.
        elements_watch w(server.url(), shown_url(server.url()), log, f);
        EXPECT_EQ(w.current().reading, 1u);
        EXPECT_EQ(w.current().good->satellites.at(0).name, "ONE");

        w.refresh();   // the same bytes
        EXPECT_EQ(w.current().reading, 1u);
        EXPECT_EQ(w.current().problem, "");

        std::string two = one;
        two.replace(0, 3, "TWO");
        server.answer(200, two);
        w.refresh();
        EXPECT_EQ(w.current().reading, 2u);
        EXPECT_EQ(w.current().good->satellites.at(0).name, "TWO");

        struct row { int status; const char* body; const char* says; };
        // Two ways to fail: an answer of 200 whose bytes are no element file, and a status that
        // says the fetch itself failed. Both must leave reading 2, with its satellite TWO, in
        // service.
        for (const row r : {row{200, "<html>down for maintenance</html>", "not an element file"},
                            row{500, "", "HTTP 500 Internal Server Error"}}) {
            server.answer(r.status, r.body);
            w.refresh();
            w.refresh();   // logged once
            const elements_view v = w.current();
            EXPECT_EQ(v.reading, 2u) << r.says;
            EXPECT_EQ(v.good->satellites.at(0).name, "TWO");
            EXPECT_NE(v.problem.find(r.says), std::string::npos) << v.problem;
            EXPECT_NE(v.problem.find("served until it is mended"), std::string::npos) << v.problem;
            EXPECT_EQ(v.problem.find("key=abc"), std::string::npos) << v.problem;
        }
        // The bytes of reading 2 come again: the problem is cleared, yet the count stays at 2,
        // since a mended fetch of known bytes is no new reading.
        server.answer(200, two);
        w.refresh();
        EXPECT_EQ(w.current().problem, "");
        EXPECT_EQ(w.current().reading, 2u);

        // SIGHUP's reread: the background fetches it at once.
        server.answer(200, one);
        w.reread();
        // The fetch may still be under way when reread() returns, so the reading is polled until
        // it leaves 2. The 20 seconds bound the wait: past them the checks below fail rather than
        // the test hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (w.current().reading == 2u && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(w.current().reading, 3u);
        EXPECT_EQ(w.current().good->satellites.at(0).name, "ONE");
    }
    const std::string said = read_back(log);
    EXPECT_NE(said.find("fetched again, 1 satellite"), std::string::npos) << said;
    EXPECT_NE(said.find("fetched again, mended"), std::string::npos) << said;
    std::size_t broken = 0;
    // That body was fetched twice in a row, so a count of 1 shows that a repeated failure is not
    // logged again.
    for (std::size_t at = 0; (at = said.find("not an element file", at)) != std::string::npos; ++at)
        ++broken;
    EXPECT_EQ(broken, 1u) << said;
    std::filesystem::remove_all(cache);
}
