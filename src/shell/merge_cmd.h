// heliotab merge PIECE... [-o FILE]: the files that the pieces of a station's
// schedule wrote (--part K/N, in any order of K) joined into the file one
// run would have written, to FILE (put in place only when whole) or to
// standard output.
#pragma once

#include <cstdio>

// argv[0] is "merge". The messages go to `err`, each one line beginning
// "heliotab merge: ". Returns the exit status: 0; 2 when the command line
// or a piece is refused; 1 when the output cannot be written.
int merge_command(int argc, char** argv, std::FILE* out, std::FILE* err);
