// Every input of the program, described once: its name, its unit, its
// range and default, how its text is read, and its help line. The command
// line, the dialogs, the station file's columns, --help and every message
// about a refused value read this one table, so that an input has one range
// and one message at every door. The names are those a query by name uses
// ("sat_lng", "freq", ...).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

enum class in {
    sat_lng, sat_name, location, lat, lng, size, utc, tz, height, season, year, model,
    freq, beam_k, tsys, feed_loss, threshold, sun_temp, days, pad, alarm, from, to, elements, pointing, min_elevation,
    part, part_by,
    // how an --elements URL is fetched
    cache, netrc, cacert,
    // heliotab serve's own
    stations, bind, port, threads, time_limit, exit_after, refresh,
};

// One input as a door gives it: which, and its text.
struct given_input {
    in id;
    std::string text;
};

// How a door names an input in its messages: by its command-line option
// or argument ("--freq", "SAT_LNG"), or by its name in queries ("freq").
enum class input_words { option, name };

// How an input's text is read.
enum class in_form {
    number,      // a decimal number
    whole,       // a whole number
    year,        // a number, its fraction dropped toward zero
    latitude,    // degrees: decimal, DDMM.m or DDMMSS.s; N or S before or after
    longitude,   // degrees as latitude; E or W before or after
    sat_lng,     // decimal degrees; E or W before or after
    text,        // any text
    zone,        // an IANA time zone name
    season,      // spring or fall (s, f)
    model,       // classic or precise
    pointing,    // track or mean
    address,     // a numeric IPv4 or IPv6 address
};

struct input_desc {
    in id;
    const char* name;     // the input's name in queries by name, e.g. "freq"
    const char* option;   // its command-line option or argument, e.g. "--freq", "SIZE"
    const char* arg;      // the option's value in --help ("GHZ"), or nullptr
    const char* column;   // its station-file column, or nullptr
    const char* give;     // what to give, as a message asks for it: "the receive frequency in GHz"
    in_form form;
    double lo, hi;        // accepted from lo to hi (number forms)
    double def;           // the default (number forms)
    const char* zero;     // what 0 means where 0 is accepted besides lo..hi, or nullptr
    const char* help;     // --help's line: what it is, its range, its default
};

// The input as a page shows it to a person at a browser, beside the
// command line's text above: its label ("Frequency (GHz)") and its help
// ("1 to 60; 4 when left empty"), naming no option.
struct page_text {
    const char* label;
    const char* help;
};
const page_text& page_of(in id);

// A message of the command line in a page's words: each option it names
// ("--year") written as its input's label on the page ("Year"), and any
// other option word written without its dashes, so that no page tells a
// person to type an option.
std::string page_words(std::string_view message);

// Whether the input is an option of heliotab serve alone, which no other
// door takes.
bool serve_only(const input_desc& d);

// Whether the input says how an --elements URL is fetched (--cache,
// --netrc, --cacert): options of the command line and of heliotab serve.
bool fetch_input(const input_desc& d);

// The sign convention of an angle input, as an entry shows it beside
// itself ("+ north, - south, or 40.4N"); nullptr for the other inputs.
const char* sign_hint(in id);

// The whole table, in the order of the enum.
std::span<const input_desc> inputs();
const input_desc& input(in id);
// The name of the input in a door's words.
const char* input_word(const input_desc& d, input_words words);
// The input of this name, option or station-file column (compared exactly;
// the caller folds case where its door does); nullptr when there is none.
const input_desc* input_named(std::string_view name);
const input_desc* input_of_option(std::string_view option);
const input_desc* input_of_column(std::string_view column);

// A value read from text, or why it is refused ("'2,5' is not a number;
// give the dish diameter in metres, from 0.3 to 35"). Number forms give
// `v` (a typed -0 as +0); text, zone, season and model forms give `text`
// (the zone as the database spells it; 'S' or 'F'; "classic" or "precise";
// "track" or "mean"; an address as given).
struct input_value {
    double v = 0.0;
    std::string text;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads `text` by the input's form. A number fills the text, blanks around
// it aside: "2,5", "3abc" and "7 8" are refused. Angles take a hemisphere
// letter before or after the number, in either case ("19.2E", "W 76.2858",
// "4104.2N"): a bare number is positive north or west, a letter sets the
// sign, and a letter of the other axis is refused, as is a letter with a
// signed number. Zones are checked against the time zone database.
input_value read_input(const input_desc& d, std::string_view text);
inline input_value read_input(in id, std::string_view text) { return read_input(input(id), text); }

// What the input accepts, as a message ends: "give the dish diameter in
// metres, from 0.3 to 35".
std::string accepted(const input_desc& d);

// A refused text as a message quotes it: in single quotes, at most 40
// bytes cut on a character boundary, control characters shown as '?' so
// that a message cannot drive the terminal it is shown on.
std::string quoted(std::string_view text);

// A number as the table's ranges show it: fixed notation, no trailing zeros
// ("0.3", "35", "10000000").
std::string plain_number(double v);

// --help's lines of the inputs, in the table's order: those given by an
// option ("--freq GHZ"), or those given as positional arguments ("SIZE");
// with `serve`, heliotab serve's options instead.
std::string input_help(bool options, bool serve = false);

