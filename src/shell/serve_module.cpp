/*
 * Exports, under an unmangled name, one static door to serve_command.
 */
#include "shell/serve_module.h"

#include "shell/serve_cmd.h"

extern "C" const serve_door* heliotab_serve_door()
{
    static const serve_door door{serve_door::stamp_here(), &serve_command};
    return &door;
}
