/*
 * Keeps one table of the program's inputs, and reads, explains and lists them from it. A caller
 * finds a row by id, name, option or column and gives it with the typed text to read_input, which
 * picks a reader by the row's form. The result carries a number, a text or an error, and
 * refused_value ends its errors with what accepted builds from the same row, so range and message
 * agree. For a web page, page_words replaces option names in such messages by labels from a second
 * table. Both tables are indexed by the enum, so their rows must keep its order.
 */
#include "input/input.h"

#include "astro/decdeg.h"
#include "text/number.h"
#include "zone/zone.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Fills the default's place in a row that has no numeric default. It is the same 0 that height or
// pad has as a real default, so the number alone does not tell the two apart.
constexpr double none = 0.0;

// The table. Ranges: the dish from a home receiver's 0.3 m to the large
// earth stations' 35 m; the pad and the alarm up to a day.
const input_desc table[] = {
    {in::sat_lng, "sat_lng", "SAT_LNG", nullptr, "sat_lng", "the satellite longitude in decimal degrees",
     in_form::sat_lng, -180, 180, none, nullptr,
     "satellite longitude, -180 to 180, a bare number positive west,\n19.2E or 19.2W with its hemisphere"},
    {in::sat_name, "sat_name", "SAT_NAME", nullptr, "satellite", "the satellite's name", in_form::text, 0, 0, none,
     nullptr, "satellite name (34 characters shown)"},
    {in::location, "location", "LOCATION", nullptr, nullptr, "the antenna's location", in_form::text, 0, 0, none,
     nullptr, "antenna location (30 characters shown)"},
    {in::lat, "lat", "LAT", nullptr, "lat", "the antenna latitude in degrees", in_form::latitude, -90, 90, none,
     nullptr,
     "antenna latitude, -90 to 90, a bare number positive north:\n41.07, 4104.2 (degrees and minutes), 410412 "
     "(degrees,\nminutes and seconds), or with N or S: 41.07N, S 33.9"},
    {in::lng, "lng", "LNG", nullptr, "lng", "the antenna longitude in degrees", in_form::longitude, -180, 180, none,
     nullptr, "antenna longitude, -180 to 180, a bare number positive west,\nwritten like LAT, or with E or W: 3.7W, "
              "E 19.2"},
    {in::size, "size", "SIZE", nullptr, "size", "the dish diameter in metres", in_form::number, 0.3, 35, none,
     nullptr, "dish diameter in metres, 0.3 to 35"},
    {in::utc, "utc", "--utc", "HOURS", "utc", "UTC minus local time in hours", in_form::number, -12, 12, 0, nullptr,
     "UTC minus local time, -12 to 12 (5 for US Eastern;\nwithout it or --tz, the times are UTC)"},
    {in::tz, "tz", "--tz", "ZONE", "zone", "the station's IANA time zone, e.g. America/New_York", in_form::zone, 0,
     0, none, nullptr, "the station's IANA time zone, e.g. America/New_York"},
    {in::height, "height", "--height", "METRES", "height", "the antenna's height above the WGS84 ellipsoid in metres",
     in_form::number, -500, 9000, 0, nullptr, "height above the WGS84 ellipsoid, -500 to 9000 m (0)"},
    {in::season, "season", "--season", "spring|fall", nullptr, "spring or fall (or s or f)", in_form::season, 0, 0,
     none, nullptr, "with --year: the season to tabulate"},
    {in::year, "year", "--year", "YYYY", nullptr, "a year", in_form::year, 1950, 2050, none, nullptr,
     "the season's year, 1950 to 2050"},
    {in::model, "model", "--model", "classic|precise", nullptr, "classic or precise", in_form::model, 0, 0, none,
     nullptr, "the model (classic); precise: the sun from ERFA"},
    {in::freq, "freq", "--freq", "GHZ", "freq", "the receive frequency in GHz", in_form::number, 1, 60, 4, nullptr,
     "receive frequency, 1 to 60 (4)"},
    {in::beam_k, "beam_k", "--beam-k", "K", "k", "the beamwidth factor k", in_form::number, 50, 80, 70, nullptr,
     "beam = K x wavelength / size, 50 to 80 (70)"},
    {in::tsys, "tsys", "--tsys", "K", "tsys", "the clear-sky system noise temperature in K", in_form::number, 20, 2000,
     130, nullptr, "clear-sky system noise temperature, 20 to 2000 (130)"},
    {in::feed_loss, "feed_loss", "--feed-loss", "DB", "feed_loss", "the feed loss in dB", in_form::number, 0, 3, 0,
     nullptr, "feed loss, 0 to 3 (0)"},
    {in::threshold, "threshold", "--threshold", "DB", "threshold", "the degradation that makes an outage in dB",
     in_form::number, 0.1, 30, 0, "the geometric rule",
     "a window is where the sun's noise lowers C/N by at\nleast this, 0.1 to 30 (0: the disc touches the beam)"},
    {in::sun_temp, "sun_temp", "--sun-temp", "K", nullptr, "the sun's brightness temperature in K", in_form::number,
     1000, 1e7, 0, "the quiet sun", "the sun's temperature, 1000 to 10000000 (0: the quiet\nsun, 120000 f^-0.75)"},
    {in::days, "days", "--days", "N", nullptr, "a whole number of days", in_form::whole, 1, 99, none, nullptr,
     "precise reports: the N days around the least separation\n(an even N has one more day after it than before)"},
    {in::pad, "pad", "--pad", "MINUTES", nullptr, "the minutes to add on either side", in_form::number, 0, 1440, 0,
     nullptr, "widen each window by this on both sides, 0 to 1440"},
    {in::alarm, "alarm", "--alarm", "MINUTES", nullptr, "whole minutes before the start", in_form::whole, 0, 1440,
     none, nullptr, "with --ics: a reminder before each event, 0 to 1440"},
    {in::from, "from", "--from", "YYYY[-MM-DD]", nullptr, "a year", in_form::year, 1950, 2050, none, nullptr,
     "the first year of a schedule, 1950 to 2050; without\n--schedule the first year or day (YYYY-MM-DD) of the\n"
     "listing of one dish's windows (--csv, --json, --ics)"},
    {in::to, "to", "--to", "YYYY[-MM-DD]", nullptr, "a year", in_form::year, 1950, 2050, none, nullptr,
     "the last year (or day) of a schedule or a listing,\ninclusive; a listing spans at most 10 years"},
    {in::elements, "elements", "--elements", "FILE|URL", nullptr,
     "the name of the element file, or its http:// or https:// URL", in_form::text, 0, 0, none, nullptr,
     "the satellite's published orbital elements (two-line\nsets, OMM CSV, XML or JSON, 11-parameter CSV, CCSDS OEM),\n"
     "a file or an http:// or https:// URL; the first\n"
     "argument is then its catalogue number or name, and the\nprecise model follows it as it moves"},
    {in::pointing, "pointing", "--pointing", "track|mean", "pointing",
     "track (the dish follows the satellite) or mean (it stays at its mean position)", in_form::pointing, 0, 0, none,
     nullptr, "with --elements: the dish follows the satellite (track)\nor stays at its mean position (mean)"},
    {in::min_elevation, "min_elevation", "--min-elevation", "DEG", "min_elevation",
     "the elevation mask in degrees above the horizon", in_form::number, 0, 90, 5, nullptr,
     "the transits of a satellite that is not geostationary:\nit counts at least this high, 0 to 90 (5); a station\n"
     "file's min_elevation column sets it for one dish"},
    {in::part, "part", "--part", "K/N", nullptr, "the piece K of N pieces, as 3/8", in_form::text, 0, 0, none, nullptr,
     "with --schedule: compute only piece K of N (1 <= K <= N\n<= 10000); heliotab merge joins the pieces' files"},
    {in::part_by, "part_by", "--part-by", "satellite|dish", nullptr, "satellite or dish", in_form::text, 0, 0, none,
     nullptr, "with --part: share out the satellites among the\npieces (satellite), or the station file's rows (dish)"},
    {in::cache, "cache", "--cache", "DIR", nullptr, "the folder to keep fetched element files in", in_form::text, 0,
     0, none, nullptr, "with an --elements URL: the folder of fetched copies\n($XDG_CACHE_HOME/heliotab, or ~/.cache/heliotab)"},
    {in::netrc, "netrc", "--netrc", "FILE", nullptr, "the netrc file of the logins for element sources",
     in_form::text, 0, 0, none, nullptr, "with an --elements URL: the logins (default ~/.netrc)"},
    {in::cacert, "cacert", "--cacert", "FILE", nullptr, "a file of PEM certificates to trust", in_form::text, 0, 0,
     none, nullptr, "with an --elements URL: PEM certificates to trust\nbesides the system's"},
    {in::stations, "stations", "--stations", "FILE", nullptr, "the name of the station file", in_form::text, 0, 0,
     none, nullptr, "the station file (as --schedule takes it), read again\nwhen it changes, or at once on SIGHUP"},
    {in::bind, "bind", "--bind", "ADDR", nullptr, "a numeric address such as 127.0.0.1 or ::1", in_form::address, 0,
     0, none, nullptr, "the numeric address to listen on (127.0.0.1)"},
    {in::port, "port", "--port", "N", nullptr, "a port", in_form::whole, 1, 65535, 8080, nullptr,
     "the port, 1 to 65535 (8080)"},
    {in::threads, "threads", "--threads", "N", nullptr, "a whole number of workers", in_form::whole, 1, 256, none,
     nullptr, "workers computing seasons, windows and pages at once,\n1 to 256 (one a core but one)"},
    {in::time_limit, "time_limit", "--time-limit", "S", nullptr, "whole seconds", in_form::whole, 1, 600, 10,
     nullptr, "seconds a request may take, 1 to 600 (10); work past it\nstops with 503"},
    {in::exit_after, "exit_after", "--exit-after", "S", nullptr, "whole seconds", in_form::whole, 1, 86400, none,
     nullptr, "stop by itself after S seconds, 1 to 86400 (for tests)"},
    {in::refresh, "refresh", "--refresh", "MINUTES", nullptr, "whole minutes between fetches", in_form::whole, 0,
     525600, 360, nullptr, "minutes between fetches of an --elements URL, 0 to\n525600; 0 fetches it once (360)"},
};
// Only the number of rows is compared: two swapped rows would pass, and input() would then return
// the wrong one. An input added after refresh in the enum has to take its place in this check.
static_assert(std::size(table) == static_cast<std::size_t>(in::refresh) + 1,
              "one row an input, in the enum's order");

// Each input's text on a page, in the table's order.
const page_text page_table[] = {
    {"Satellite longitude (°)", "-180 to 180: positive west, negative east, or 19.2E / 19.2W"},
    {"Satellite name", "as it is to be shown"},
    {"Antenna location", "as it is to be shown"},
    {"Latitude (°)", "-90 to 90: positive north, or 41.07N, 33.9S; degrees and minutes as 4104.2"},
    {"Longitude (°)", "-180 to 180: positive west, or 76.3W, 3.7E; degrees and minutes as 7617.1"},
    {"Dish size (m)", "the diameter, 0.3 to 35"},
    {"UTC minus local (hours)", "-12 to 12, 5 for US Eastern; leave empty with a time zone, or for UTC"},
    {"Time zone", "the station's zone, e.g. America/New_York"},
    {"Height (m)", "above the WGS84 ellipsoid, -500 to 9000; 0 when left empty"},
    {"Season", "with a year: the season to tabulate"},
    {"Year", "the season's year, 1950 to 2050"},
    {"Model", "classic, or precise: the sun from ERFA"},
    {"Frequency (GHz)", "the receive frequency, 1 to 60; 4 when left empty"},
    {"Beam factor k", "beam = k × wavelength / size, 50 to 80; 70 when left empty"},
    {"System noise (K)", "the clear-sky system noise temperature, 20 to 2000; 130 when left empty"},
    {"Feed loss (dB)", "0 to 3; 0 when left empty"},
    {"Threshold (dB)", "an outage is where the sun lowers C/N by at least this, 0.1 to 30; empty: the sun's disc "
                       "touching the beam"},
    {"Sun temperature (K)", "1000 to 10000000; empty: the quiet sun"},
    {"Days", "precise model: the days around the least separation, 1 to 99"},
    {"Pad (minutes)", "widen each window on both sides, 0 to 1440"},
    {"Reminder (minutes)", "a calendar reminder before each event, 0 to 1440"},
    {"From", "the first year or day"},
    {"To", "the last year or day, inclusive"},
    {"Element file", "the satellites' published orbital elements"},
    {"Pointing", "track: the dish follows the satellite; mean: it stays at its mean position"},
    {"Elevation mask (°)", "a transit counts from this height above the horizon, 0 to 90; 5 when left empty"},
    {"Piece", "a piece of a station's schedule, as 3 of 8"},
    {"Pieces by", "the pieces share out the satellites, or the dishes"},
    {"Fetched copies", "the folder the fetched element files are kept in"},
    {"Logins", "the file of the logins for element sources"},
    {"Certificates", "a file of certificates to trust besides the system's"},
    {"Station file", "the station's dishes"},
    {"Address", "the server's address"},
    {"Port", "the server's port"},
    {"Workers", "the server's workers"},
    {"Time limit (s)", "the seconds a request may take"},
    {"Stop after (s)", "the server stops by itself after this"},
    {"Fetch every (minutes)", "how often an element source is fetched again"},
};
// This too compares counts alone; page_of indexes by id, so a label out of order would appear on
// another input's field.
static_assert(std::size(page_table) == std::size(table), "a page text an input, in the table's order");

// Strips spaces and tabs only, not line ends. The result is a view into the caller's text and must
// not outlive it; a text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Only `a` is folded, and only its ASCII letters, so `b` must be given in lower case.
bool lower_equal(std::string_view a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

// Quotes the text as it was typed, not the trimmed part the reader worked on. A frequency of 70
// gives: '70' is out of range; give the receive frequency in GHz, from 1 to 60.
input_value refused_value(const input_desc& d, std::string_view text, const std::string& what)
{
    input_value r;
    r.error = quoted(text) + " " + what + "; " + accepted(d);
    return r;
}

// The number that fills `s`; false when there is none or anything follows it.
bool number_filling(std::string_view s, double& v)
{
    // str_to_num takes a C string, and a view need not end in a null character.
    const std::string copy(s);
    const char* end = nullptr;
    v = str_to_num(copy.c_str(), &end);
    // An end at the start means that no number was read. Any blank fails, wherever it stands, so
    // callers trim first.
    return end != copy.c_str() && *end == '\0' && copy.find_first_of(" \t") == std::string::npos;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool hemisphere_letter(char c)
{
    c = upper(c);
    return c == 'N' || c == 'S' || c == 'E' || c == 'W';
}

// An angle of the form `d.form`: the letter split off, the number read, the
// typed degrees-and-minutes forms converted, the sign set.
input_value angle(const input_desc& d, std::string_view text)
{
    std::string_view s = trimmed(text);
    char letter = 0;
    // At most one letter is taken off, the front one first: "E 19.2" leaves 19.2, while "N41N"
    // leaves 41N, which is then refused as no number. An E inside the number, as in 1e1, is not
    // touched.
    if (!s.empty() && hemisphere_letter(s.front())) {
        letter = upper(s.front());
        s = trimmed(s.substr(1));
    } else if (!s.empty() && hemisphere_letter(s.back())) {
        letter = upper(s.back());
        s = trimmed(s.substr(0, s.size() - 1));
    }
    double v = 0.0;
    if (!number_filling(s, v))
        return refused_value(d, text, "is not a number");
    const bool lat = d.form == in_form::latitude;
    if (letter != 0) {
        // Latitude takes N or S, the two longitude forms E or W; the test fails when the form and
        // the letter disagree. 7E for a latitude is told that E names the hemisphere of a
        // longitude.
        if (lat != (letter == 'N' || letter == 'S'))
            return refused_value(d, text, std::string("names the hemisphere of a ") + (lat ? "longitude" : "latitude") +
                                        " (" + letter + "), not of a " + (lat ? "latitude" : "longitude"));
        // s is not empty here, since a number has been read from it.
        if (s.front() == '-' || s.front() == '+')
            return refused_value(d, text, "has a sign and a hemisphere letter; give one of them");
    }
    double mag = std::fabs(v);
    // A satellite longitude is always decimal degrees, so it skips the conversion; for the antenna
    // 4104.2 is 41 degrees 4.2 minutes, or 41.07. decdeg answers 0 for a value it refuses, so a
    // typed 0 must be kept away from it.
    if (d.form != in_form::sat_lng && mag != 0.0) {
        mag = decdeg(mag);
        if (mag == 0.0)
            return refused_value(d, text, "has minutes or seconds above 59, or is too large");
    }
    // Positive is north and west throughout, so S and E make the value negative: 19.2E becomes
    // -19.2. With a letter the number has no sign of its own, as that was refused above.
    const bool negative = letter != 0 ? (letter == 'S' || letter == 'E') : v < 0.0;
    const double deg = negative ? -mag : mag;
    // Written as "not inside" rather than "outside" so that a NaN, for which each comparison is
    // false, is refused as well.
    if (!(deg >= d.lo && deg <= d.hi))
        return refused_value(d, text, "is out of range");
    input_value r;
    // Adding 0.0 turns a negative zero, as from "0S", into a plain 0, so that it does not print as
    // -0.
    r.v = deg + 0.0;
    return r;
}

// Reads the three forms that are plain numbers. The steps run in order: number, whole, year cut to
// its integer, and the range last.
input_value number_input(const input_desc& d, std::string_view text)
{
    double v = 0.0;
    if (!number_filling(trimmed(text), v))
        return refused_value(d, text, "is not a number");
    // An infinity equals its own floor and passes here; the range test refuses it.
    if (d.form == in_form::whole && v != std::floor(v))
        return refused_value(d, text, "is not a whole number");
    // Cut before the range is checked, so 2050.9 counts as 2050 and is accepted, while 1949.9
    // becomes 1949 and is refused.
    if (d.form == in_form::year)
        v = std::trunc(v);
    // A row whose `zero` is set also takes 0 outside its range, with a meaning of its own:
    // threshold accepts 0 and 0.1 to 30, but refuses 0.05. A NaN fails both halves.
    if (!((v >= d.lo && v <= d.hi) || (d.zero != nullptr && v == 0.0)))
        return refused_value(d, text, "is out of range");
    input_value r;
    r.v = v + 0.0;
    return r;
}

// Matches one of two words, or its short form where there is one, without regard to case or outer
// blanks. What is stored is the fixed a_value or b_value, not what was typed: "Spring" and "s"
// both give "S", so later code has one spelling to compare.
input_value choice(const input_desc& d, std::string_view text, const char* a, const char* a_short, const char* b,
                   const char* b_short, const char* a_value, const char* b_value)
{
    const std::string_view s = trimmed(text);
    input_value r;
    if (lower_equal(s, a) || (a_short != nullptr && lower_equal(s, a_short)))
        r.text = a_value;
    else if (lower_equal(s, b) || (b_short != nullptr && lower_equal(s, b_short)))
        r.text = b_value;
    else
        return refused_value(d, text, "is refused");
    return r;
}

} // namespace

// Null for an input that has no direction, so the caller has to test the result before printing
// it.
const char* sign_hint(in id)
{
    switch (input(id).form) {
    case in_form::latitude: return "+ north, - south, or 40.4N";
    case in_form::longitude: return "+ west, - east, or 76.3W";
    case in_form::sat_lng: return "+ west, - east, or 19.2E";
    default: return nullptr;
    }
}

std::span<const input_desc> inputs() { return table; }

// The id is used as an index with no bounds check; it must be a real enumerator, and the table
// must be in the enum's order.
const input_desc& input(in id) { return table[static_cast<std::size_t>(id)]; }

const char* input_word(const input_desc& d, input_words words)
{
    return words == input_words::option ? d.option : d.name;
}

// This and the two lookups after it compare whole words with their case, and return null when no
// row matches. The pointer leads into the static table, so it stays valid for the whole run.
const input_desc* input_named(std::string_view name)
{
    for (const input_desc& d : table)
        if (name == d.name)
            return &d;
    return nullptr;
}

// The option of a positional argument is its capital name, so both "LAT" and "--utc" are found
// here. page_words depends on that to recognize either kind in a message.
const input_desc* input_of_option(std::string_view option)
{
    for (const input_desc& d : table)
        if (option == d.option)
            return &d;
    return nullptr;
}

const input_desc* input_of_column(std::string_view column)
{
    // Many rows have no column; the null test must come first, because comparing a view with a
    // null pointer would read through it.
    for (const input_desc& d : table)
        if (d.column != nullptr && column == d.column)
            return &d;
    return nullptr;
}

// The one way from typed text to a value. Numbers and angles fill `v`, the other forms fill
// `text`, and a refusal fills `error`. An empty text is refused as a number, but accepted for the
// free text form, which has no check at all.
input_value read_input(const input_desc& d, std::string_view text)
{
    switch (d.form) {
    case in_form::number:
    case in_form::whole:
    case in_form::year:
        return number_input(d, text);
    case in_form::latitude:
    case in_form::longitude:
    case in_form::sat_lng:
        return angle(d, text);
    case in_form::season:
        return choice(d, text, "spring", "s", "fall", "f", "S", "F");
    case in_form::model:
        return choice(d, text, "classic", nullptr, "precise", nullptr, "classic", "precise");
    case in_form::pointing:
        return choice(d, text, "track", nullptr, "mean", nullptr, "track", "mean");
    case in_form::zone: {
        // The name that find_zone returns is kept, not the typed text. Its own message is passed
        // on as the error, so accepted() is not added for a zone.
        const outcome<zone> f = find_zone(trimmed(text));
        input_value r;
        if (!f)
            r.error = f.message();
        else if (f->name.size() > zone_name_max)
            r.error = "time zone name " + quoted(f->name) + " is too long";
        else
            r.text = f->name;
        return r;
    }
    case in_form::address: {
        // Numeric only: a name would be looked up, and could mean anything.
        const std::string copy(text);
        // Sized for IPv6, the longer of the two forms, as inet_pton writes 4 or 16 bytes. The
        // bytes are not used: the calls only test the text, which is then stored as typed. It is
        // not trimmed, so a blank beside the address gets it refused.
        unsigned char buf[sizeof(in6_addr)];
        if (inet_pton(AF_INET, copy.c_str(), buf) != 1 && inet_pton(AF_INET6, copy.c_str(), buf) != 1)
            return refused_value(d, text, "is refused");
        break;
    }
    case in_form::text:
        break;
    }
    // Reached by free text and by an address that passed; both are kept exactly as typed, outer
    // blanks included.
    input_value r;
    r.text = std::string(text);
    return r;
}

std::string plain_number(double v)
{
    char buf[64];
    // The fixed format without a precision gives the shortest digits that read back as the same
    // value, with no exponent: 0.3 stays 0.3, and 1e7 becomes 10000000. The buffer has room for
    // every bound in the table; a value like 1e100 needs 101 digits and would come out as "?".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// Says in words what a row accepts, built from its own bounds, so a changed range changes the
// message too. The texts in `help` and in the page table repeat the bounds by hand and have to be
// changed with them.
std::string accepted(const input_desc& d)
{
    const std::string range = "from " + plain_number(d.lo) + " to " + plain_number(d.hi);
    switch (d.form) {
    case in_form::number:
    case in_form::whole:
    case in_form::year:
        // For threshold this gives: give the degradation that makes an outage in dB, from 0.1 to
        // 30, or 0 for the geometric rule.
        return "give " + std::string(d.give) + ", " + range +
               (d.zero != nullptr ? ", or 0 for " + std::string(d.zero) : std::string());
    case in_form::latitude:
        return "give " + std::string(d.give) + " " + range +
               ", a bare number positive north (41.07, or 4104.2 and 410412 as degrees, minutes and seconds), "
               "or with N or S (41.07N)";
    case in_form::longitude:
        return "give " + std::string(d.give) + " " + range +
               ", a bare number positive west (76.2858, or 7617.1 and 761709 as degrees, minutes and seconds), "
               "or with E or W (3.7W)";
    case in_form::sat_lng:
        return "give " + std::string(d.give) + " " + range + ", a bare number positive west, or with E or W (19.2E)";
    // These forms have no range; their rows hold 0 and 0, which would mislead if shown.
    case in_form::season:
    case in_form::model:
    case in_form::pointing:
    case in_form::zone:
    case in_form::text:
    case in_form::address:
        break;
    }
    return "give " + std::string(d.give);
}

// Puts a user's text into a message at a bounded length.
std::string quoted(std::string_view s)
{
    std::string out = "'";
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Cuts after 40 bytes, but only where a new UTF-8 character begins: a byte of the pattern
        // 10xxxxxx continues the one before it, and stopping there would leave half a character.
        // Text of exactly 40 bytes is shown whole; 41 ASCII letters give 40 and the dots.
        if (n >= 40 && (c & 0xC0) != 0x80) {
            out += "...";
            break;
        }
        // Control characters, line ends and tabs among them, become "?", so the message stays on
        // one line.
        out.push_back(c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c));
        ++n;
    }
    return out + "'";
}

const page_text& page_of(in id) { return page_table[static_cast<std::size_t>(id)]; }

namespace {

// An input as a message on a page names it: its label in quotes, without
// the unit in brackets, which stays on the form's label.
std::string page_name(const input_desc& d)
{
    std::string label = page_of(d.id).label;
    // "Dish size (m)" is cut to "Dish size"; a label without a bracket, such as "Season", is used
    // whole.
    if (const std::size_t paren = label.find(" ("); paren != std::string::npos)
        label.erase(paren);
    return "\u201c" + label + "\u201d";
}

} // namespace

// Rewrites a message made for the command line for a reader who sees a form instead. LAT becomes
// the quoted label Latitude, --feed-loss becomes Feed loss, and an option without a row in the
// table, such as --schedule, keeps only its word.
std::string page_words(std::string_view m)
{
    std::string out;
    out.reserve(m.size());
    const auto upper_word = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
    // The header has no step, since each branch moves i on itself; a new branch must do so too, or
    // the loop never ends.
    for (std::size_t i = 0; i < m.size();) {
        // An argument's name (LAT, SAT_LNG), a word of its own.
        if (upper_word(m[i]) && (i == 0 || !(upper_word(m[i - 1]) || (m[i - 1] >= 'a' && m[i - 1] <= 'z')))) {
            std::size_t end = i;
            while (end < m.size() && upper_word(m[end]))
                ++end;
            // A run of capitals that goes on in small letters or digits is part of another word:
            // LATs or LAT2 is copied as it stands.
            const bool whole = end == m.size() || !((m[end] >= 'a' && m[end] <= 'z') || (m[end] >= '0' && m[end] <= '9'));
            const input_desc* d = whole ? input_of_option(m.substr(i, end - i)) : nullptr;
            // A single capital, such as the hemisphere letter N in a message, is never taken for
            // an argument's name.
            if (d != nullptr && end - i > 1) {
                out += page_name(*d);
                i = end;
                continue;
            }
            out.append(m.substr(i, end - i));
            i = end;
            continue;
        }
        // compare shortens its range at the end of the text, so a last single "-" is compared
        // alone, differs and is copied.
        if (m.compare(i, 2, "--") != 0) {
            out.push_back(m[i++]);
            continue;
        }
        std::size_t end = i + 2;
        // A dash belongs to the word only when a small letter follows it: --min-elevation is taken
        // whole, while in "--pad-" the last dash stays outside.
        while (end < m.size() && ((m[end] >= 'a' && m[end] <= 'z') || (m[end] == '-' && end + 1 < m.size() &&
                                                                        m[end + 1] >= 'a' && m[end + 1] <= 'z')))
            ++end;
        const std::string_view word = m.substr(i, end - i);
        if (const input_desc* d = input_of_option(word); d != nullptr && word.size() > 2) {
            out += page_name(*d);
        } else {
            // Another option (or a bare "--"): its word alone.
            std::string bare(word.substr(2));
            // The inner dashes become spaces, so --some-option reads "some option"; a bare "--"
            // leaves nothing.
            std::replace(bare.begin(), bare.end(), '-', ' ');
            out += bare;
        }
        i = end;
    }
    return out;
}

// Rests on the enum's order: stations and all that follows it belong to the server. An input for
// the other commands must be placed before stations, or input_help lists it under serve alone.
bool serve_only(const input_desc& d)
{
    return d.id >= in::stations;
}

// Tested id by id, so unlike serve_only this does not depend on where the three stand in the enum.
bool fetch_input(const input_desc& d)
{
    return d.id == in::cache || d.id == in::netrc || d.id == in::cacert;
}

// Builds one of three lists: with `serve` the server's inputs, whatever `options` says; otherwise
// the rows whose option starts with "--", or, with `options` false, the positional arguments. Rows
// come in the table's order.
std::string input_help(bool options, bool serve)
{
    const std::size_t indent = options || serve ? 23 : 13;
    std::string out;
    for (const input_desc& d : table) {
        // The last comparison skips a row when "starts with two dashes" and `options` differ, so a
        // single test serves both lists.
        if (serve ? !serve_only(d) : serve_only(d) || (std::strncmp(d.option, "--", 2) == 0) != options)
            continue;
        std::string head = std::string("  ") + d.option + (d.arg != nullptr ? std::string(" ") + d.arg : "");
        // Pads to the help column but keeps at least one space after a long head. "--season
        // spring|fall" takes 22 characters with its margin and just fits the 23; "--model
        // classic|precise" takes 25, so its help starts at 26 and later lines would still start at
        // 23.
        head.resize(std::max(head.size() + 1, indent), ' ');
        std::string_view help = d.help;
        // Takes one line of help per turn, the head before the first and blanks before the rest.
        // The head is printed only here, so a row with an empty help would not be listed at all.
        for (bool first = true; !help.empty(); first = false) {
            const std::size_t nl = help.find('\n');
            // Without a line end nl is npos, and substr then takes all that is left; the next
            // statement empties the view and ends the loop.
            out += (first ? head : std::string(indent, ' ')) + std::string(help.substr(0, nl)) + "\n";
            help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
        }
    }
    return out;
}
