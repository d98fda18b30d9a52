#include "status/outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

outcome<std::string> zone_name(bool known)
{
    if (!known)
        return refused("unknown time zone 'Mars/Olympus'; give an IANA name");
    return std::string("Europe/Paris");
}

done write_out(bool room)
{
    if (!room)
        return not_written("cannot write 'out.csv': no space left on the disk");
    return {};
}

} // namespace

// A refusal reaches the door with the status of its kind: an input refused
// ends the run with 2, an output not written with 1, and the message whole.
TEST(outcome, a_refusal_ends_the_run_with_its_status_and_message)
{
    EXPECT_EQ(*zone_name(true), "Europe/Paris");
    EXPECT_EQ(zone_name(true).take(), "Europe/Paris");
    EXPECT_NO_THROW(write_out(true).take());

    struct row {
        refusal r;
        exit_status status;
    };
    const row rows[] = {
        {zone_name(false).error(), exit_refused},
        {write_out(false).error(), exit_failed},
    };
    for (const row& c : rows) {
        try {
            outcome<int>(c.r).take();
            ADD_FAILURE() << "no end of the run for " << c.r.message;
        } catch (const run_ended& e) {
            EXPECT_EQ(e.status, c.status);
            EXPECT_EQ(e.what(), c.r.message);
            EXPECT_EQ(e.why().status, c.status);
        }
    }
}
