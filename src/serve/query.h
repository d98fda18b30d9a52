// The query of a season request (the page's form and /api/season): each
// parameter stands for one argument or option of the command line, named as
// it is there in lower case (sat_lng for SAT_LNG, beam_k for --beam-k), so
// that the command line's own parser reads it.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The decoded parameters of a query, in the order given.
using query_params = std::vector<std::pair<std::string, std::string>>;

// One parameter: its name, the command line's word for it (an option such
// as "--utc", or empty for a positional argument), the argument's place,
// and the form's label and hint.
struct query_field {
    const char* name;
    const char* option;     // "--utc"; nullptr for SAT_LNG ... SIZE
    int position;           // 0 to 5 for the arguments; -1 for an option
    const char* label;
    const char* hint;       // what is accepted, as the command line's help says
};

// Every parameter of a season, the six arguments first in their order.
extern const std::vector<query_field> season_fields;

// The longest value a parameter may have, in bytes.
constexpr std::size_t max_value_bytes = 200;

// The command line's words for a season query: its options, then "--" and
// the arguments up to the last one given (a name left out before a later
// argument is empty; a number left out ends them, so that the command
// line says it is not set). `extra` names parameters taken besides the
// season's (e.g. "dish"); they give no words. An unknown or repeated
// parameter, or a value longer than max_value_bytes or holding a control
// character, is an error, in `error`.
struct query_words {
    std::vector<std::string> words;
    std::string error;
};
query_words season_words(const query_params& params, const std::vector<std::string>& extra = {});

// The value of `name`, or empty.
std::string param(const query_params& params, const std::string& name);

// A query string of the given parameters, each value percent-encoded.
std::string query_string(const query_params& params);
