// heliotab serve: the server of serve/ given the command line's own doors,
// so that every answer is the one the command line gives.
#pragma once

#include "serve/elements_watch.h"
#include "serve/routes.h"

#include <cstdio>
#include <string>

// The doors of the server: the season of --json (and the page of --svg)
// and the checks of --from and --to, each from the command line's words.
// With `elements` (a path or a URL; empty for none) the seasons and the
// station's windows take their satellites from that element file, as
// --elements does; it is read at once, then again whenever it changes (a
// URL: fetched every `fetching` refresh minutes), a broken reading keeping
// the last good one (its messages go to `log`). Throws std::runtime_error
// with the message when the first reading fails.
serve_doors command_line_doors(const std::string& elements = {}, std::FILE* log = stderr,
                               const elements_fetching& fetching = {});

// Runs `heliotab serve ...`: argv[0] is "serve". Returns the exit status.
int serve_command(int argc, const char* const* argv);
