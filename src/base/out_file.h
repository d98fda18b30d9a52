// Writing a finished report to its file so that nobody ever sees half of
// it: on success the target holds all of the new text; on any failure it is
// as it was, and no temporary file is left behind.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Writes `text` to `path`; "-" or an empty path is `std_out` instead (written
// fully and flushed). Returns an empty string on success, else one line
// that says what failed, why, and what to do; `option` is the option that
// named the file, for that advice ("give -o a file in a folder you can
// write to").
//
// A regular file, or a path that does not exist yet, is written through a
// temporary file in the same folder (mkstemp), written fully, flushed to the
// disk, closed and only then renamed over the target; the folder is then
// flushed too. A new file gets the mode 0666 less the umask, an existing one
// keeps its read, write and execute bits. Through a symbolic link it is the
// link's target that is replaced, and the link stays. An existing target
// that is not a regular file (a terminal, a pipe, /dev/null) is opened and
// written in place instead, never replaced; a folder, or a name ending in
// '/', is refused. Reads and sets the process's umask for a moment: not to
// be called while other threads create files.
std::string write_out(const std::string& path, std::string_view text, std::FILE* std_out = stdout,
                      const char* option = "-o");
