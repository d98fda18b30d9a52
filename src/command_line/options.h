// The command line: options before the six positional arguments.
//
//   heliotab [OPTIONS] [SAT_LNG [SAT_NAME [LOCATION [LAT [LNG [SIZE]]]]]]
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/model_kind.h"
#include "input/season_half.h"
#include "input/pointing_kind.h"
#include "fetch/fetch.h"
#include "orbit/elements.h"
#include "orbit/reader.h"

enum class output { screen, print, csv, json, ics, profile, pdf, png, svg };

struct options {
    output out = output::screen;
    std::string out_option;     // the option that chose the output, e.g. "--csv"
    std::string out_file;       // --pdf, --png, --svg FILE; -o FILE of a schedule
    bool help = false;
    bool version = false;
    bool has_utc = false;
    double utc = 0.0;           // UTC minus local time, hours
    int year = 0;               // with season: the season to tabulate
    season_half season = season_half::none;
    // The model and the receive chain
    bool has_model = false;
    model_kind model = model_kind::classic;
    bool has_freq = false;
    double freq = 4.0;          // GHz
    double beam_k = 70.0;
    double height = 0.0;        // metres
    int days = 0;               // --days N of the precise reports; 0: the whole season
    // The sun's noise
    bool has_noise = false;
    double tsys = 130.0, feed_loss = 0.0, threshold = 0.0, sun_temp = 0.0;
    // The station's zone
    std::string tz;
    // --profile YYYY-MM-DD
    std::string profile;
    // --elements FILE and --pointing track|mean; the satellite the first
    // argument names in the file, once read (command_line/elements_cmd), and how
    // many days its elements' epoch lies before the season's reference day
    // (NaN without a season)
    std::string elements;
    // An --elements URL: --cache DIR, --offline, --netrc FILE, --cacert FILE
    fetch::settings fetch;
    bool has_pointing = false;
    pointing_kind pointing = pointing_kind::track;
    std::optional<orbit::satellite> satellite;
    // The whole file, for the S dialog; or, given before --elements is read,
    // the file already read (the server's), taken in place of reading it.
    std::shared_ptr<const orbit::element_file> element_file;
    double elements_age_days = 0.0;
    // --schedule FILE --from YEAR --to YEAR; without --schedule, --from and
    // --to (a year or a day) ask for the listing of one dish's windows
    std::string schedule;
    int from = 0, to = 0;       // the years
    std::string from_day, to_day; // "YYYY-MM-DD" when a day was given; empty for a whole year
    bool has_min_elevation = false;
    // --part K/N and --part-by: the piece of a schedule to compute; 0 of 0:
    // the whole run.
    int part_k = 0, part_n = 0;
    bool part_by_dish = false, has_part_by = false;
    double min_elevation = 5.0; // degrees: the elevation mask of transits (screen, listing, schedule)
    double pad = 0.0;           // minutes
    int alarm = -1;             // minutes before the start; -1 for none
    bool listing() const { return schedule.empty() && (from != 0 || to != 0); }
    bool any_preset() const
    {
        return has_utc || season != season_half::none || has_model || has_freq || has_noise || !tz.empty() || beam_k != 70.0 ||
               height != 0.0 || satellite.has_value() || has_min_elevation;
    }
    std::vector<std::string> positional;   // the words after the options
};

struct parsed {
    options opt;
    std::string error;          // empty when the command line is good
    // Options that are understood but change nothing in this run (--days
    // with the classic model, say), one line each, naming the option.
    std::vector<std::string> warnings;
};

// Reads the words of the command line (argv[0] is the program's name) in
// three steps: the option words, each read by the input table's rule; the
// options that must or must not go together; the options that do not apply.
// Options are words beginning with "--", or a dash and a letter ("-o"),
// before the first positional word; "--" ends them. A negative number is a
// positional word; more than six positional words are refused.
parsed parse_options(int argc, const char* const* argv);

// The usage text of --help.
std::string usage();

// The six positional words checked as the dialogs check them, for the
// reports: an error names the argument, the value and what is accepted.
// Empty when every given value is acceptable.
std::string check_positional(const std::vector<std::string>& words);

// Values the reports need that are not given, as "latitude is not set; ...".
std::string check_complete(const options& opt);
