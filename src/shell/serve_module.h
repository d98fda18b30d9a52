// The entry point of heliotab-serve.so: the door to `heliotab serve`.
#pragma once

#include "shell/modules.h"

extern "C" const serve_door* heliotab_serve_door();
