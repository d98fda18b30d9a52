/*
 * Offers draw_page and tracks_svg through one C-linkage function returning a static table.
 */
#include "shell/pages_module.h"

extern "C" const page_door* heliotab_pages_door()
{
    static const page_door door{page_door::stamp_here(), &draw_page, &tracks_svg};
    return &door;
}
