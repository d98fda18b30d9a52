// A module of this build: its stamp the one the loader expects.
#include "base/loader.h"

extern "C" const module_stamp* heliotab_fresh_door()
{
    static const module_stamp stamp{sizeof(module_stamp), 0, HELIOTAB_VERSION};
    return &stamp;
}
