#include "command_line/modules.h"

#include "modules/loader.h"
#include "command_line/pages_module.h"
#include "command_line/serve_module.h"

// Present when this program holds the part itself.
extern "C" const page_door* heliotab_pages_door() __attribute__((weak));
extern "C" const serve_door* heliotab_serve_door() __attribute__((weak));

namespace {

struct loaded {
    const void* door = nullptr;
    std::string error;
};

loaded load(const char* name, const module_stamp& expected, const char* need)
{
    const outcome<const void*> door = load_module(name, expected, need);
    if (!door)
        return {nullptr, door.message()};
    return {*door, {}};
}

} // namespace

outcome<const page_door*> pages()
{
    if (heliotab_pages_door)
        return heliotab_pages_door();
    static const loaded l = load("pages", page_door::stamp_here(), "the printed pages need");
    if (l.door == nullptr)
        return refusal{l.error, exit_failed};
    return static_cast<const page_door*>(l.door);
}

outcome<const serve_door*> server()
{
    if (heliotab_serve_door)
        return heliotab_serve_door();
    static const loaded l = load("serve", serve_door::stamp_here(), "the server needs");
    if (l.door == nullptr)
        return refusal{l.error, exit_failed};
    return static_cast<const serve_door*>(l.door);
}
