// The command line: options before the six positional arguments.
//
//   heliotab [OPTIONS] [SAT_LNG [SAT_NAME [LOCATION [LAT [LNG [SIZE]]]]]]
#pragma once

#include <string>
#include <vector>

enum class output { screen, print, csv, json };

struct options {
    output out = output::screen;
    bool help = false;
    bool version = false;
    bool has_utc = false;
    double utc = 0.0;           // UTC minus local time, hours
    int year = 0;               // with season: the season to tabulate
    char season = 0;            // 'S' for spring, 'F' for fall, 0 for none
    bool any_preset() const { return has_utc || season != 0; }
    std::vector<std::string> positional;   // the words after the options
};

struct parsed {
    options opt;
    std::string error;          // empty when the command line is good
};

// Reads the words of the command line (argv[0] is the program's name).
// Options are words beginning with "--" before the first positional word;
// "--" ends them. A negative number is a positional word.
parsed parse_options(int argc, const char* const* argv);

// The usage text of --help.
extern const char usage_text[];

// The six positional words checked as the dialogs check them, for the
// reports: an error names the argument, the value and what is accepted.
// Empty when every given value is acceptable.
std::string check_positional(const std::vector<std::string>& words);

// Values the reports need that are not given, as "latitude is not set; ...".
std::string check_complete(const options& opt);
