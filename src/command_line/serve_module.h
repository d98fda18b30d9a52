// The entry point of heliotab-serve.so: the door to `heliotab serve`.
#pragma once

#include "command_line/modules.h"

extern "C" const serve_door* heliotab_serve_door();
