// The parts of the program that a run loads only when it uses them: the
// printed pages (cairo and the libraries it brings) and the server. The
// program itself holds neither, so that a report, a listing or the screen
// does not pay for loading them.
//
// Each part is a module of its own, heliotab-pages.so and heliotab-serve.so,
// installed in LIBDIR/heliotab beside the program's BINDIR and loaded with
// dlopen from there, found from the program's own path (/proc/self/exe):
// never from the current directory, the library search path or any
// variable of the environment. The build tree has them in lib/heliotab
// beside the program.
//
// A program that holds a part itself (the tests, the benchmarks, the
// library and the Python module hold everything) uses it directly and
// loads nothing.
#pragma once

#include "chart/page.h"

#include <cstddef>
#include <cstdio>
#include <string>

// What the pages module offers: the entry points of chart/page.h.
struct page_door {
    std::size_t size;       // sizeof(page_door) and sizeof(page_input) as the module was built,
    std::size_t input_size; // so that a module of another build is refused
    const char* version;    // HELIOTAB_VERSION
    int (*draw_page)(const page_input& in, const std::string& path, page_format f, std::string& error,
                     std::FILE* std_out);
    std::string (*tracks_svg)(const page_input& in, std::string& error);
};

// What the server module offers: `heliotab serve ...`.
struct serve_door {
    std::size_t size;
    std::size_t input_size; // 0: the server takes only the command line's words
    const char* version;
    int (*serve_command)(int argc, const char* const* argv);
};

// The doors, each found once: held by this program, or loaded. Null when
// the module is missing or refused, with `error` set to say which file,
// why, and what to do ("the printed pages need heliotab-pages.so, which
// cannot be loaded: ...; reinstall heliotab").
const page_door* pages(std::string& error);
const serve_door* server(std::string& error);
