// The fetch's own limits, which the program's runs cannot reach cheaply: a
// body past the size limit that no Content-Length announced, and a cache
// copy whose stored URL is another's.
#include "fetch/fetch.h"
#include "tiny_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path scratch(const char* name)
{
    const auto p = std::filesystem::temp_directory_path() / (std::string("heliotab-") + name + "-" +
                                                             std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    return p;
}

} // namespace

TEST(fetch_limits, a_body_past_the_limit_without_a_length)
{
    tiny_server server("/big.tle");
    server.answer_raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(5000, 'x'));
    fetch::settings s;
    s.cache_dir = scratch("limit").string();
    s.max_bytes = 1000;
    const fetch::result r = fetch::fetch_url(server.url(), s, {});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("larger than the limit of 1000 bytes"), std::string::npos) << r.message();
    EXPECT_FALSE(std::filesystem::exists(s.cache_dir));
    s.max_bytes = 5000;
    EXPECT_TRUE(fetch::fetch_url(server.url(), s, {}).ok());
    std::filesystem::remove_all(s.cache_dir);
}

TEST(fetch_limits, a_cached_copy_serves_only_its_own_url)
{
    tiny_server server("/a.tle");
    server.answer(200, "A");
    fetch::settings s;
    s.cache_dir = scratch("own").string();
    ASSERT_TRUE(fetch::fetch_url(server.url(), s, {}).ok());
    // Another URL's meta file put in place of this one's names its own URL: no copy for this one.
    for (const auto& e : std::filesystem::directory_iterator(s.cache_dir))
        if (e.path().extension() == ".meta") {
            std::ofstream(e.path()) << "url http://elsewhere/\netag \nlast-modified \nconfirmed 0\n";
        }
    s.offline = true;
    const fetch::result r = fetch::fetch_url(server.url(), s, {});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("no copy in the cache"), std::string::npos) << r.message();
    std::filesystem::remove_all(s.cache_dir);
}
