// What the user reads when an exception stops a command: never the
// exception's class name.
#include "base/stopped.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

TEST(stopped_by, says_what_happened_not_the_class)
{
    // An exception_ptr lets unrelated exception types share one table; rethrowing brings back the
    // full type, so stopped_by can tell them apart through the base reference.
    const struct {
        std::exception_ptr e;
        const char* says;
    } rows[] = {
        {std::make_exception_ptr(std::bad_alloc()), "out of memory; give smaller files"},
        {std::make_exception_ptr(std::length_error("basic_string::_M_create")), "out of memory"},
        {std::make_exception_ptr(std::out_of_range("stoi")), "stopped by an internal error (stoi); please report it"},
        {std::make_exception_ptr(std::runtime_error("sats.tle:3: checksum")), "sats.tle:3: checksum"},
    };
    for (const auto& r : rows) {
        try {
            std::rethrow_exception(r.e);
        } catch (const std::exception& e) {
            const std::string said = stopped_by(e);
            // rfind from position 0 matches only at the very start, so says may be just the
            // opening of a longer message, as "out of memory" is.
            EXPECT_EQ(said.rfind(r.says, 0), 0u) << said;
            EXPECT_EQ(said.find("std::"), std::string::npos) << said;
        }
    }
}

} // namespace
