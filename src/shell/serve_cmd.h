// heliotab serve: the server of serve/ given the command line's own doors,
// so that every answer is the one the command line gives.
#pragma once

#include "serve/routes.h"

// The doors of the server: the season of --json (and the page of --svg)
// and the checks of --from and --to, each from the command line's words.
serve_doors command_line_doors();

// Runs `heliotab serve ...`: argv[0] is "serve". Returns the exit status.
int serve_command(int argc, const char* const* argv);
