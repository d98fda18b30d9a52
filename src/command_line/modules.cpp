#include "command_line/modules.h"

#include "modules/loader.h"
#include "command_line/pages_module.h"
#include "command_line/serve_module.h"

// Present when this program holds the part itself.
extern "C" const page_door* heliotab_pages_door() __attribute__((weak));
extern "C" const serve_door* heliotab_serve_door() __attribute__((weak));

outcome<const page_door*> pages()
{
    if (heliotab_pages_door)
        return heliotab_pages_door();
    static const outcome<const void*> loaded = load_module("pages", page_door::stamp_here(), "the printed pages need");
    if (!loaded)
        return refusal{loaded.message(), exit_failed};
    return static_cast<const page_door*>(*loaded);
}

outcome<const serve_door*> server()
{
    if (heliotab_serve_door)
        return heliotab_serve_door();
    static const outcome<const void*> loaded = load_module("serve", serve_door::stamp_here(), "the server needs");
    if (!loaded)
        return refusal{loaded.message(), exit_failed};
    return static_cast<const serve_door*>(*loaded);
}
