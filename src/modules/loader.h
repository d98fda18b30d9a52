// The loading of a part of the program that a run loads only when it uses
// it: heliotab-NAME.so, installed in LIBDIR/heliotab beside the program's
// BINDIR (in the build tree, lib/heliotab beside the program), found from
// the program's own path (/proc/self/exe) and never from the current
// directory, the library search path or a variable of the environment.
//
// A module offers one door, a table of entry points returned by its C
// function heliotab_NAME_door; every door begins with its stamp, so that
// a module of another build is refused rather than called.
#pragma once

#include "status/outcome.h"

#include <cstddef>
#include <string>

struct module_stamp {
    std::size_t size;       // sizeof the door as the module was built
    std::size_t input_size; // sizeof what the door takes, where that is a struct of the program; else 0
    const char* version;    // HELIOTAB_VERSION
};

// Loads heliotab-NAME.so and returns its door (never null), checked
// against the stamp this program expects; refused, with the status of a
// part not loaded (exit_failed), when the module is missing, cannot be
// loaded or is of another build, in the words of `need` ("the printed
// pages need"): "the printed pages need heliotab-pages.so, which is not at
// /usr/lib/heliotab/heliotab-pages.so; reinstall heliotab". A module once
// loaded stays loaded.
outcome<const void*> load_module(const std::string& name, const module_stamp& expected, const char* need);
