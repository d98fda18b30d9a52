// The entry point of heliotab-pages.so: the door to chart/page.h.
#pragma once

#include "shell/modules.h"

extern "C" const page_door* heliotab_pages_door();
