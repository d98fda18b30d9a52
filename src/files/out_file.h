// Writing a finished report to its file so that nobody ever sees half of
// it: on success the target holds all of the new text; on any failure it is
// as it was, and no temporary file is left behind.
#pragma once

#include "status/outcome.h"

#include <cstdio>
#include <string>
#include <string_view>

// A file written a piece at a time with the same guarantee as write_out:
// opened, written as the text is made, and committed at the end; until the
// commit a replaced file is as it was, and one that is never committed
// (an error, an exception, a run given up) leaves nothing behind. Standard
// output, and a target that is not a regular file, are written as the
// pieces come.
class out_file {
public:
    out_file() = default;
    ~out_file();   // gives up what was not committed
    out_file(const out_file&) = delete;
    out_file& operator=(const out_file&) = delete;

    // Opens `path` as write_out would write it; refused (not_written) with
    // the line that says what failed and what to do.
    done open(const std::string& path, std::FILE* std_out = stdout, const char* option = "-o");
    // Appends text; the first failure is kept and returned by every later
    // call (and by commit).
    done write(std::string_view text);
    // Writes what is held, flushes it to the disk and puts the file in
    // place.
    done commit();
private:
    done flush_held();
    done give_up(const std::string& what, int err);
    done fail(std::string line);

    std::string path_, option_, real_, dir_, tmp_;
    std::FILE* std_out_ = nullptr;   // standard output, when it is the target
    int fd_ = -1;
    int slot_ = -1;                  // where the stopping signals' handler finds tmp_
    bool in_place_ = false;          // not a regular file: written where it stands
    bool committed_ = false;
    std::string held_;               // written in pieces of some size
    std::string failed_;
};

// Writes `text` to `path`; "-" or an empty path is `std_out` instead (written
// fully and flushed). Refused (not_written) with one line that says what
// failed, why, and what to do; `option` is the option that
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
done write_out(const std::string& path, std::string_view text, std::FILE* std_out = stdout,
               const char* option = "-o");
