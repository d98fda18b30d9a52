// A module as another build of the program would have made it: the same
// door's size, another version.
#include "base/loader.h"

extern "C" const module_stamp* heliotab_stale_door()
{
    static const module_stamp stamp{sizeof(module_stamp), 0, "0.9.0"};
    return &stamp;
}

