// Loading a module from beside the program: the one of this build taken,
// one missing or of another build refused in words that name the file.
#include "modules/loader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(loader, takes_its_own_build_and_refuses_the_rest)
{
    const module_stamp here{sizeof(module_stamp), 0, HELIOTAB_VERSION};
    struct case_ {
        const char* name;
        bool taken;
        const char* said;
    };
    // The test modules stand in lib/heliotab beside the test program, as
    // the program's own do in the build tree.
    const case_ cases[] = {
        {"fresh", true, ""},
        {"stale", false, "lib/heliotab/heliotab-stale.so, which is of another build of heliotab (0.9.0; this is "},
        {"absent", false, "the part needs heliotab-absent.so, which is not at /"},
    };
    for (const case_& c : cases) {
        const outcome<const void*> door = load_module(c.name, here, "the part needs");
        EXPECT_EQ(door.ok(), c.taken) << c.name;
        if (door) {
            EXPECT_NE(*door, nullptr) << c.name;
        }
        if (!c.taken) {
            EXPECT_NE(door.message().find(c.said), std::string::npos) << c.name << ": " << door.message();
            EXPECT_NE(door.message().find("; reinstall heliotab"), std::string::npos) << door.message();
            EXPECT_EQ(door.error().status, exit_failed);
        }
    }
}

TEST(loader, a_module_of_another_door_size_is_refused)
{
    const module_stamp wider{sizeof(module_stamp) + 8, 0, HELIOTAB_VERSION};
    const outcome<const void*> door = load_module("fresh", wider, "the part needs");
    ASSERT_FALSE(door.ok());
    EXPECT_NE(door.message().find("of another build"), std::string::npos) << door.message();
}

} // namespace
