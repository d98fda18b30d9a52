// The library's public interface (include/heliotab/heliotab.h), made of
// the command line's own doors: the same reading of every input, the same
// checks, the same reports.
#pragma once

#include <heliotab/heliotab.h>
