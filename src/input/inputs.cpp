/*
 * Turns the text of a prediction's inputs into one typed value, pair by pair. Each pair is checked
 * for belonging to a prediction, read by the table's rule and stored in a working copy, which is
 * handed back only once the whole list is read; the first refusal ends the run. A --from or --to
 * is first tried as a day, and only then as a year.
 */
#include "input/inputs.h"

#include <charconv>
#include <cstring>

namespace {

// Text with no number at its start gives 0 rather than an error, so callers check its shape with
// calendar_day first.
int digits(std::string_view s)
{
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Why a --from or --to that is written as a day is refused: not a day at
// all, or one out of the years' range.
refusal day_refused(const std::string& word, std::string_view text)
{
    const input_desc& year = input(in::year);
    return refused(word + ": " + quoted(text) + (calendar_day(text) ? " is out of range" : " is not a day") +
                   "; give a year YYYY or a day YYYY-MM-DD, from " + plain_number(year.lo) + " to " +
                   plain_number(year.hi));
}

// One pair read into `v`; the refusal, if any, after the input's word.
outcome<void> read_one(const given_input& g, input_words words, prediction_inputs& v)
{
    const input_desc& d = input(g.id);
    const std::string word = input_word(d, words);
    if (!prediction_input(g.id))
        return refused(word + ": not an input of a prediction");
    if (g.id == in::from || g.id == in::to) {
        std::optional<year_or_day>& end = g.id == in::from ? v.period.from : v.period.to;
        // A day as well as a year.
        if (computed_day(g.text)) {
            // computed_day has fixed the length at 10, so the first four characters are the year:
            // "2025-03-05" gives 2025, with the text kept whole.
            end = year_or_day{digits(std::string_view(g.text).substr(0, 4)), g.text};
            return {};
        }
        // A dash marks a failed day, refused in a day's words; text without one is read as a year
        // below.
        if (g.text.find('-') != std::string::npos)
            return day_refused(word, g.text);
    }
    const input_value r = read_input(d, g.text);
    if (!r.ok())
        return refused(word + ": " + r.error);
    const int whole = static_cast<int>(r.v);
    switch (g.id) {
    case in::sat_lng: v.satellite.longitude = r.v; break;
    case in::sat_name: v.satellite.name = r.text; break;
    case in::location: v.dish.location = r.text; break;
    case in::lat: v.dish.lat = r.v; break;
    case in::lng: v.dish.lng = r.v; break;
    case in::size: v.dish.size = r.v; break;
    case in::utc: v.dish.utc = r.v; break;
    case in::tz: v.dish.zone = r.text; break;
    case in::height: v.dish.height = r.v; break;
    case in::season: v.period.season = season_of(r.text); break;
    case in::year: v.period.year = whole; break;
    case in::model: v.model.model = r.text == "precise" ? model_kind::precise : model_kind::classic; break;
    case in::freq: v.model.freq = r.v; break;
    case in::beam_k: v.model.beam_k = r.v; break;
    case in::tsys: v.noise.tsys = r.v; break;
    case in::feed_loss: v.noise.feed_loss = r.v; break;
    case in::threshold: v.noise.threshold = r.v; break;
    case in::sun_temp: v.noise.sun_temp = r.v; break;
    case in::days: v.period.days = whole; break;
    case in::from: v.period.from = year_or_day{whole, {}}; break;
    case in::to: v.period.to = year_or_day{whole, {}}; break;
    case in::elements:
        // An empty name means no element file in the typed value, so it cannot stand for a given
        // one.
        if (r.text.empty())
            return refused(word + ": give the name of the element file");
        v.satellite.elements = r.text;
        break;
    case in::pointing: v.dish.pointing = r.text == "mean" ? pointing_kind::mean : pointing_kind::track; break;
    case in::min_elevation: v.dish.min_elevation = r.v; break;
    default: break;
    }
    return {};
}

} // namespace

// An input counts as a prediction's unless named here or the server's own, so a new one also needs
// its case in read_one, whose default drops the value without a refusal.
bool prediction_input(in id)
{
    switch (id) {
    case in::pad:
    case in::alarm:
    case in::part:
    case in::part_by:
    case in::cache:
    case in::netrc:
    case in::cacert:
        return false;
    default:
        return !serve_only(input(id));
    }
}

outcome<prediction_inputs> read_inputs(std::span<const given_input> given, input_words words, prediction_inputs start)
{
    for (const given_input& g : given)
        if (outcome<void> r = read_one(g, words, start); !r)
            return r.error();
    return start;
}

bool calendar_day(std::string_view v)
{
    // The length is tested first, as the indexing relies on ten characters.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (v[i] < '0' || v[i] > '9')
            return false;
    const int y = digits(v.substr(0, 4)), m = digits(v.substr(5, 2)), d = digits(v.substr(8, 2));
    // February has its leap length here; the return cuts it to 28 in other years, so 2000-02-29 is
    // a day and 1900-02-29 is not.
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m >= 1 && m <= 12 && d >= 1 && d <= (m == 2 && !leap ? 28 : month_days[m - 1]);
}

bool computed_day(std::string_view v)
{
    // The bounds are those of a bare year, both included.
    const input_desc& year = input(in::year);
    return calendar_day(v) && digits(v.substr(0, 4)) >= year.lo && digits(v.substr(0, 4)) <= year.hi;
}
