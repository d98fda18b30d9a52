// Every door that reads an element or station file refuses one beyond the
// input limit with a message that says so and what to give.
#include "files/in_file.h"
#include "schedule/station_file.h"
#include "serve/elements_watch.h"
#include "reports/element_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// An element file serves for the station door too: the size must be what that door reports, not
// the contents.
const std::string sats = HELIOTAB_SOURCE_DIR "/tests/command_line/data/geo_sats.tle";

TEST(input_limit, every_door_refuses_a_file_beyond_it)
{
    // The limit belongs to no object and outlasts this test, hence the call with 0 at the end. The
    // checks in the loop are EXPECT, not ASSERT, so a failed one does not return before that call.
    set_input_limit_for_tests(100);
    std::FILE* log = std::tmpfile();
    const struct {
        const char* door;
        // The doors report a refusal in different ways, as a value, a result's message or an
        // exception; each function reduces its own to plain text.
        std::function<std::string()> error;
        const char* advice;
    } rows[] = {
        {"--elements",
         [&] {
             orbit::element_file f;
             return refusal_text(read_element_file(sats, log, f));
         },
         "give a smaller element file, at most 100 bytes"},
        {"--schedule", [&] { return read_station(sats, {}).message(); }, "give a smaller station file, at most 100 bytes"},
        {"serve --elements",
         [&] {
             try {
                 elements_watch w(sats, "geo_sats.tle", log);
             } catch (const std::runtime_error& e) {
                 return std::string(e.what());
             }
             // Reached when the constructor accepts the file; the empty text then fails both
             // searches below.
             return std::string();
         },
         "give a smaller element file, at most 100 bytes"},
    };
    for (const auto& r : rows) {
        const std::string error = r.error();
        EXPECT_NE(error.find("it holds more than 100 bytes"), std::string::npos) << r.door << ": " << error;
        EXPECT_NE(error.find(r.advice), std::string::npos) << r.door << ": " << error;
    }
    std::fclose(log);
    set_input_limit_for_tests(0);
}

} // namespace
