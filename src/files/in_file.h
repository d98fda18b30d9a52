// Reading a whole input file (element files, station files) into memory,
// never more than a fixed size: a path, or "-" for standard input. A
// regular file or a pipe is read; a folder or a device is refused before
// anything is read, and a file larger than the limit, or one that grows
// past it while it is read, is refused once the limit is reached, so that
// memory never runs out on /dev/zero or an endless pipe.
#pragma once

#include "status/outcome.h"

#include <cstddef>
#include <string>

// The most any input file may hold: 1 GiB.
inline constexpr std::size_t max_input_bytes = std::size_t(1) << 30;

// The limit the doors read with: max_input_bytes, unless a test has set a
// smaller one (0 sets max_input_bytes again).
std::size_t input_limit();
void set_input_limit_for_tests(std::size_t bytes);

enum class read_failure { none, cannot_open, folder, device, too_large, read_error };

// The whole file's text, or the refusal: its message is what was wrong, a
// clause ("it is a folder"), which the door puts in its own words, and
// `failure` says which kind of refusal it is, for the door's advice.
struct read_result : outcome<std::string> {
    using outcome::outcome;
    read_failure failure = read_failure::none;
};

// Reads the file at `path` ("-": standard input) whole. A terminal is
// taken as standard input (typed until end of file); anywhere else it is a
// device.
read_result read_bounded(const std::string& path, std::size_t limit = input_limit());

// A size in words: "1 GiB", "64 KiB", "100 bytes".
std::string size_words(std::size_t bytes);

// What to do about a refused file, as advice: `what` is the kind of file
// the door wanted ("element file"), `path` the path it read ("-" is
// standard input), `limit` the limit it read with.
std::string read_advice(read_failure f, const std::string& what, const std::string& path,
                        std::size_t limit = input_limit());
