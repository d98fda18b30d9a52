#include "shell/pages_module.h"

extern "C" const page_door* heliotab_pages_door()
{
    static const page_door door{sizeof(page_door), sizeof(page_input), HELIOTAB_VERSION, &draw_page, &tracks_svg};
    return &door;
}
