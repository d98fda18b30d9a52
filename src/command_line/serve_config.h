// heliotab serve --config FILE: the server's options kept in a file, one
// "name = value" a line, as a service's configuration holds them.
#pragma once

#include "status/outcome.h"

#include <string>
#include <string_view>
#include <vector>

// The words of `text` as the command line would give them: "port = 8081"
// becomes "--port", "8081". Blank lines and lines whose first non-blank
// character is '#' are skipped; blanks around the name and the value are
// dropped; a value may be put in double quotes to keep blanks at its ends.
// `name` is the file's name in messages. On a line without '=' or without
// a name, or a name given twice, it is refused, saying which line and what
// to do.
outcome<std::vector<std::string>> config_words(std::string_view text, const std::string& name);

// The words of `argv` (argv[0] is "serve") with each "--config FILE" (or
// "--config=FILE") replaced by the words of that file, read whole (at most
// 64 KiB); a later option then overrides what the file gives. Refused, with
// why, when a file cannot be read or is refused; a file's own "config" line
// is refused, so files cannot name each other.
outcome<std::vector<std::string>> expand_config(int argc, const char* const* argv);
