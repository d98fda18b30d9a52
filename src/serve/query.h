// The query of a season request (the page's form and /api/season): each
// parameter is one input of the table of inputs, by its name (sat_lng,
// beam_k), read by the one reader of inputs as the command line's are.
#pragma once

#include "input/input.h"

#include <string>
#include <string_view>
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
    std::string hint;       // what is accepted: the input table's help line
    bool numeric;           // its value is a number (the form offers a numeric keyboard)
};

// Every parameter of a season, the six arguments first in their order.
extern const std::vector<query_field> season_fields;

// With an element file served: the parameter that names one of its
// satellites (catalogue number or name) in the first argument's place,
// where sat_lng stands without one.
extern const query_field sat_field;

// The longest value a parameter may have, in bytes.
constexpr std::size_t max_value_bytes = 200;

// The inputs of a season query as (input, text) pairs for the one reader
// of inputs (input/inputs.h), in the order given; a parameter left empty is
// an input not given. `extra` names parameters taken besides the season's
// (e.g. "dish"); they give no pairs. An unknown or repeated parameter, or a
// value longer than max_value_bytes or holding a control character (C0,
// DEL or C1), is an error, in `error`. With `elements` (an element file is
// served) the satellite is sat's, a satellite of the file, unless sat_lng
// is given without it: that is the ideal satellite at that longitude, the
// season then made without the file; both together are refused. Without an
// element file sat is refused.
struct season_asked {
    std::vector<given_input> given;
    std::string sat;         // with elements: the satellite of the file, as the query names it
    bool elements = false;   // the query names a satellite of the element file
    std::string error;
};
season_asked season_of_query(const query_params& params, bool elements = false,
                             const std::vector<std::string>& extra = {});

// The value of `name`, or empty.
std::string param(const query_params& params, const std::string& name);

// A query string of the given parameters, each value percent-encoded.
std::string query_string(const query_params& params);

// Text with every byte but the unreserved (letters, digits, - . _ ~)
// percent-encoded: a value of a query, or one segment of a path.
std::string percent_encoded(std::string_view text);

// The parameters of a query string (the part after '?'), in the order
// given, each split at its first '=' (a value keeps any later one; a
// parameter without '=' has an empty value), '+' read as a space and
// %XX decoded (a '%' not followed by two hex digits kept as it is).
query_params parse_query(std::string_view query);

// A request's path with %XX decoded ('+' stays '+'; a '%' not followed by
// two hex digits kept as it is).
std::string path_decoded(std::string_view path);
