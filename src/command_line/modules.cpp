#include "command_line/modules.h"

#include "modules/loader.h"
#include "command_line/pages_module.h"
#include "command_line/serve_module.h"

// Present when this program holds the part itself.
extern "C" const page_door* heliotab_pages_door() __attribute__((weak));
extern "C" const serve_door* heliotab_serve_door() __attribute__((weak));

namespace {

// The part's door: the program's own when it holds the part, else the
// module's, loaded once.
template <class Door>
outcome<const Door*> door_of(const Door* (*held)(), const char* name, const char* need)
{
    if (held)
        return held();
    static const outcome<const void*> loaded = load_module(name, Door::stamp_here(), need);
    if (!loaded)
        return refusal{loaded.message(), exit_failed};
    return static_cast<const Door*>(*loaded);
}

} // namespace

outcome<const page_door*> pages() { return door_of(heliotab_pages_door, "pages", "the printed pages need"); }

outcome<const serve_door*> server() { return door_of(heliotab_serve_door, "serve", "the server needs"); }
