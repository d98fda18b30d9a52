// The command line: options before the six positional arguments.
//
//   heliotab [OPTIONS] [SAT_LNG [SAT_NAME [LOCATION [LAT [LNG [SIZE]]]]]]
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "input/inputs.h"
#include "status/outcome.h"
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
    // The prediction's inputs: the options' and the six arguments', each
    // read once by the table of inputs.
    prediction_inputs given;
    // --profile YYYY-MM-DD
    std::string profile;
    // An --elements URL: --cache DIR, --offline, --netrc FILE, --cacert FILE
    fetch::settings fetch;
    // The satellite given.satellite.key names in the element file, once read
    // (reports/element_file), and how many days its elements' epoch
    // lies before the season's reference day (NaN without a season)
    std::optional<orbit::satellite> satellite;
    // The whole file, for the S dialog; or, given before --elements is read,
    // the file already read (the server's), taken in place of reading it.
    std::shared_ptr<const orbit::element_file> element_file;
    double elements_age_days = 0.0;
    // --schedule FILE --from YEAR --to YEAR; without --schedule, --from and
    // --to (a year or a day) ask for the listing of one dish's windows
    std::string schedule;
    // --part K/N and --part-by: the piece of a schedule to compute; 0 of 0:
    // the whole run.
    int part_k = 0, part_n = 0;
    bool part_by_dish = false, has_part_by = false;
    double pad = 0.0;           // minutes
    int alarm = -1;             // minutes before the start; -1 for none
    bool listing() const { return schedule.empty() && (given.period.from || given.period.to); }
    // The years of --from and --to; 0 for one not given.
    int from_year() const { return given.period.from ? given.period.from->year : 0; }
    int to_year() const { return given.period.to ? given.period.to->year : 0; }
    bool any_preset() const
    {
        const prediction_inputs& g = given;
        return g.dish.utc || g.period.season != season_half::none || g.model.model || g.model.freq ||
               g.noise.given() || !g.dish.zone.empty() || g.model.beam_k != 70.0 || g.dish.height != 0.0 ||
               satellite.has_value() || g.dish.min_elevation;
    }
    std::vector<std::string> positional;   // the words after the options, as given
};

struct parsed {
    options opt;
    std::string error;          // empty when the command line is good
    // Options that are understood but change nothing in this run (--days
    // with the classic model, say), one line each, naming the option.
    std::vector<std::string> warnings;
};

// Reads the words of the command line (argv[0] is the program's name) in
// four steps: the option words, each read by the input table's rule; the
// options that must or must not go together; the positional words, read
// by the same rule into the prediction's inputs (with --elements the first
// is the satellite's key in the file; a schedule takes none); the options
// that do not apply. Options are words beginning with "--", or a dash and
// a letter ("-o"), before the first positional word; "--" ends them. A
// negative number is a positional word; more than six positional words are
// refused.
parsed parse_options(int argc, const char* const* argv);

// The options that must or must not go together (parse_options' second
// step): refused for the first that does not fit.
done check_together(const options& opt);
// Options that are understood but change nothing in this run (its last
// step), one warning each.
std::vector<std::string> check_unused(const options& opt);

// A setting of the run given by the table's input `d` (--pad, --alarm,
// --part, --part-by, --cache, --netrc, --cacert), read by the table's rule
// into `opt`; the refusal after the input's word, else empty.
std::string take_setting(options& opt, const input_desc& d, const std::string& value, input_words words);

// A step's refusal as the doors' messages carry it: its message, or empty
// when the step was done.
inline std::string refusal_text(const done& d) { return d ? std::string() : d.message(); }

// The usage text of --help.
std::string usage();

// Values the reports need that are not given, as "latitude is not set; ...":
// after load_elements, which gives a satellite of --elements its longitude.
done check_complete(const options& opt);
