// Time zones: offsets and abbreviations on both sides of the changes that
// fall in the outage seasons, each instant worked out from the zone's own
// rule (the tzdata, as `zdump -v` lists it); the errors; many threads at
// once; and a system without the database.
#include "zone/zone.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// When the test of a system without the database (at the end) starts this
// program again, it only asks for the zone named here, writes the error
// and ends: status 0 when the zone was refused, 1 when it was found.
[[maybe_unused]] const bool probe_run = [] {
    const char* name = std::getenv("HELIOTAB_ZONE_PROBE");
    if (name == nullptr)
        return false;
    const outcome<zone> f = find_zone(name);
    if (!f)
        std::fputs(f.message().c_str(), stdout);
    std::fflush(stdout);
    std::_Exit(f ? 1 : 0);
}();

// A UTC date and time as POSIX seconds.
double utc(int y, unsigned mo, unsigned d, int h, int mi, int s)
{
    using namespace std::chrono;
    const sys_days date{year{y} / month{mo} / day{d}};
    return static_cast<double>(date.time_since_epoch().count()) * 86400.0 + h * 3600 + mi * 60 + s;
}

// One change of a zone's clock: the instant it happens (UTC), and the
// offset (local minus UTC, seconds) and abbreviation before it and from it.
// A zone without changes has the same on both sides.
struct change_case {
    const char* zone;
    int y;
    unsigned mo, d;
    int h, mi;
    int before;
    const char* before_abbrev;
    int after;
    const char* after_abbrev;
};

void PrintTo(const change_case& c, std::ostream* os)
{
    *os << c.zone << " " << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << "Z";
}

const change_case change_cases[] = {
    // The US: second Sunday of March, 02:00 EST.
    {"America/New_York", 2027, 3, 14, 7, 0, -18000, "EST", -14400, "EDT"},
    // New South Wales: first Sunday of April, 03:00 AEDT (the 4th, so 16:00 UTC of the 3rd).
    {"Australia/Sydney", 2027, 4, 3, 16, 0, 39600, "AEDT", 36000, "AEST"},
    // Chile: summer time ends at 24:00 -03 of the first Saturday of April
    // (the 3rd) and starts at 24:00 -04 of the first Saturday of September
    // (the 4th).
    {"America/Santiago", 2027, 4, 4, 3, 0, -10800, "-03", -14400, "-04"},
    {"America/Santiago", 2027, 9, 5, 4, 0, -14400, "-04", -10800, "-03"},
    // No summer time: the half and the three-quarter hour.
    {"Asia/Kolkata", 2027, 3, 14, 7, 0, 19800, "IST", 19800, "IST"},
    {"Asia/Kolkata", 2050, 9, 22, 12, 0, 19800, "IST", 19800, "IST"},
    {"Asia/Kathmandu", 2027, 3, 14, 7, 0, 20700, "+0545", 20700, "+0545"},
    {"Asia/Kathmandu", 2050, 9, 22, 12, 0, 20700, "+0545", 20700, "+0545"},

    // After 2037 the files list no more changes: their closing rule gives them.
    {"America/New_York", 2045, 3, 12, 7, 0, -18000, "EST", -14400, "EDT"},
    // The US: first Sunday of November, 02:00 EDT.
    {"America/New_York", 2050, 11, 6, 6, 0, -14400, "EDT", -18000, "EST"},
    {"Australia/Sydney", 2045, 4, 1, 16, 0, 39600, "AEDT", 36000, "AEST"},
    {"America/Santiago", 2045, 9, 3, 4, 0, -14400, "-04", -10800, "-03"},
    // Greenland: last Sunday of March at -01:00 local time, the evening before.
    {"America/Nuuk", 2045, 3, 26, 1, 0, -7200, "-02", -3600, "-01"},
    // Lord Howe Island: summer time of half an hour, ending at 02:00 +11.
    {"Australia/Lord_Howe", 2045, 4, 1, 15, 0, 39600, "+11", 37800, "+1030"},
    // Ireland: standard time in summer, and "summer" time (GMT) in winter.
    {"Europe/Dublin", 2045, 3, 26, 1, 0, 0, "GMT", 3600, "IST"},
};

class zone_change : public testing::TestWithParam<change_case> {};

// The last second before the change in the old offset, the change's own
// instant in the new one; a fraction of a second still belongs to its
// second.
TEST_P(zone_change, gives_the_offset_and_abbreviation_of_the_rules_on_both_sides)
{
    const change_case& c = GetParam();
    const outcome<zone> found = find_zone(c.zone);
    ASSERT_TRUE(found.ok()) << found.message();
    const zone& z = *found;
    ASSERT_TRUE(z);
    EXPECT_EQ(z.name, c.zone);
    const double t = utc(c.y, c.mo, c.d, c.h, c.mi, 0);
    for (double dt : {0.0, 0.999}) {
        EXPECT_EQ(offset_at(z, t - 1.0 + dt), c.before) << dt;
        EXPECT_EQ(abbrev_at(z, t - 1.0 + dt), c.before_abbrev) << dt;
        EXPECT_EQ(offset_at(z, t + dt), c.after) << dt;
        EXPECT_EQ(abbrev_at(z, t + dt), c.after_abbrev) << dt;
    }
}

std::string case_name(const testing::TestParamInfo<change_case>& info)
{
    std::string n = info.param.zone + std::string("_") + std::to_string(info.param.y) + "_" +
                    std::to_string(info.param.mo) + "_" + std::to_string(info.param.d);
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(rules, zone_change, testing::ValuesIn(change_cases), case_name);

TEST(zone_offset_text, writes_local_minus_utc_as_iso_8601)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {-18000, "-05:00"}, {-14400, "-04:00"}, {19800, "+05:30"}, {20700, "+05:45"},
        {0, "+00:00"},      {50400, "+14:00"},  {-34200, "-09:30"}, {-2670, "-00:44:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offset_text(c.seconds), c.text) << c.seconds;
}

TEST(zone_find, refuses_what_the_database_does_not_name_with_an_example_and_no_folder)
{
    const char* names[] = {
        "Europe/Pariss",
        "",
        "america/new_york",        // the names are spelled exactly
        "America/New_York ",
        "../../../etc/passwd",     // a path is not a name
        "/usr/share/zoneinfo/UTC",
    };
    for (const char* n : names) {
        const outcome<zone> f = find_zone(n);
        ASSERT_FALSE(f.ok()) << n;
        EXPECT_FALSE(zone_or_none(n)) << n;
        EXPECT_EQ(f.error().status, exit_refused) << n;
        const std::string& error = f.message();
        EXPECT_NE(error.find(std::string("unknown time zone '") + n + "'"), std::string::npos) << error;
        EXPECT_NE(error.find("IANA"), std::string::npos) << error;
        EXPECT_NE(error.find("not a time zone this machine knows; give an IANA name such as America/New_York"),
                  std::string::npos)
            << error;
        // Past the name it quotes, no folder.
        EXPECT_EQ(error.find("zoneinfo", error.find("': ")), std::string::npos) << error;
        EXPECT_NE(error.find("timedatectl list-timezones"), std::string::npos) << error;
    }
    // A name that could upset a terminal is quoted without its controls.
    const outcome<zone> f = find_zone("Bad\x1b[2J\n");
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.message().find('\x1b'), std::string::npos) << f.message();
    EXPECT_EQ(f.message().find('\n'), std::string::npos) << f.message();
}

TEST(zone_find, takes_any_instant_without_fault)
{
    const outcome<zone> f = find_zone("America/New_York");
    ASSERT_TRUE(f.ok()) << f.message();
    const double odd[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 9.3e18, -9.3e18};
    for (double t : odd) {
        const int off = offset_at(*f, t);
        EXPECT_GE(off, -18 * 3600) << t;
        EXPECT_LE(off, 18 * 3600) << t;
        EXPECT_FALSE(abbrev_at(*f, t).empty()) << t;
    }
    // No zone: no offset.
    EXPECT_EQ(offset_at(zone{}, utc(2027, 3, 14, 7, 0, 0)), 0);
    EXPECT_EQ(abbrev_at(zone{}, utc(2027, 3, 14, 7, 0, 0)), "");
}

// The schedule reads offsets from several threads at once, each zone's
// first use included.
TEST(zone_threads, agree_with_one_thread)
{
    const char* names[] = {"Europe/Berlin", "America/Chicago", "Pacific/Auckland", "Asia/Tehran",
                           "America/Sao_Paulo"};
    static constexpr long long not_found = LLONG_MIN;
    auto sums = [&names] {
        std::vector<long long> s;
        for (const char* n : names) {
            const zone z = zone_or_none(n);
            long long sum = 0;
            for (double t = utc(2040, 3, 1, 0, 0, 0); t < utc(2040, 4, 30, 0, 0, 0); t += 1800.0)
                sum += offset_at(z, t) + static_cast<long long>(abbrev_at(z, t).size());
            s.push_back(z ? sum : not_found);
        }
        return s;
    };
    std::vector<std::vector<long long>> got(8);
    std::vector<std::thread> threads;
    for (auto& g : got)
        threads.emplace_back([&g, &sums] { g = sums(); });
    for (auto& t : threads)
        t.join();
    const std::vector<long long> want = sums();
    for (long long w : want)
        EXPECT_NE(w, not_found);
    for (const auto& g : got)
        EXPECT_EQ(g, want);
}

// Runs this program again with an empty folder mounted over `hide`, in a
// mount namespace of its own, and asks it for New York. Status 77 when no
// namespace can be had here.
struct probe_out {
    int status;
    std::string text;
};

probe_out probe_without(const char* hide)
{
    std::string dir = (std::filesystem::temp_directory_path() / "heliotab-zone-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr)
        return {77, "no scratch folder"};
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e)
        env_text.emplace_back(*e);
    env_text.emplace_back("HELIOTAB_ZONE_PROBE=America/New_York");
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    char arg0[] = "zone_tests";
    char* argv[] = {arg0, nullptr};

    int fd[2];
    if (pipe(fd) != 0)
        return {77, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(77);
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(dir.c_str(), hide, nullptr, MS_BIND, nullptr) != 0)
            _exit(77);
        execve("/proc/self/exe", argv, env.data());
        _exit(78);
    }
    close(fd[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(fd[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    rmdir(dir.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, text};
}

TEST(zone_without_database, is_an_error_that_says_so)
{
    const struct {
        const char* name;
        const char* hide;
    } cases[] = {
        {"an empty zoneinfo folder", "/usr/share/zoneinfo"},
        {"no zoneinfo folder at all", "/usr/share"},
    };
    for (const auto& c : cases) {
        const probe_out p = probe_without(c.hide);
        if (p.status == 77)
            GTEST_SKIP() << "no mount namespace to hide the database in: " << c.name;
        EXPECT_EQ(p.status, 0) << c.name << ": " << p.text;
        EXPECT_NE(p.text.find("no time zone database"), std::string::npos) << c.name << ": " << p.text;
        EXPECT_EQ(p.text.find("/usr/share"), std::string::npos) << c.name << ": " << p.text;
        EXPECT_NE(p.text.find("tzdata"), std::string::npos) << c.name << ": " << p.text;
    }
}

} // namespace
