// The parts of the program that a run loads only when it uses them: the
// printed pages (cairo and the libraries it brings) and the server. The
// program itself holds neither, so that a report, a listing or the screen
// does not pay for loading them.
//
// Each part is a module of its own, heliotab-pages.so and heliotab-serve.so,
// loaded as modules/loader.h says.
//
// A program that holds a part itself (the tests, the benchmarks, the
// library and the Python module hold everything) uses it directly and
// loads nothing.
#pragma once

#include "modules/loader.h"
#include "chart/page.h"
#include "status/outcome.h"

#include <cstddef>
#include <cstdio>
#include <string>

// What the pages module offers: the entry points of chart/page.h.
struct page_door {
    module_stamp stamp;
    done (*draw_page)(const page_input& in, const std::string& path, page_format f, std::FILE* std_out);
    outcome<std::string> (*tracks_svg)(const page_input& in);

    static constexpr module_stamp stamp_here() { return {sizeof(page_door), sizeof(page_input), HELIOTAB_VERSION}; }
};

// What the server module offers: `heliotab serve ...`.
struct serve_door {
    module_stamp stamp;
    int (*serve_command)(int argc, const char* const* argv);

    static constexpr module_stamp stamp_here() { return {sizeof(serve_door), 0, HELIOTAB_VERSION}; }
};

// The doors, each found once: held by this program, or loaded. Refused
// (as a failure, exit_failed) when the module is missing or refused, saying
// which file, why, and what to do ("the printed pages need
// heliotab-pages.so, which cannot be loaded: ...; reinstall heliotab").
outcome<const page_door*> pages();
outcome<const serve_door*> server();
