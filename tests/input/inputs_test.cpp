// The one reader of a prediction's inputs: pairs in, one typed value out,
// a refusal in the door's words.
#include "input/inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Covers one good reading from pairs to typed fields, with lng, utc and freq left out on purpose
// to show that an input not given stays unset.
TEST(read_inputs, types_each_input_and_leaves_the_others_unset)
{
    const std::vector<given_input> pairs = {
        {in::sat_lng, "19.2E"}, {in::sat_name, "ASTRA"}, {in::lat, "4104.2N"}, {in::size, "1.2"},
        {in::tz, "Europe/Madrid"}, {in::season, "f"}, {in::year, "2027.9"}, {in::model, "PRECISE"},
        {in::threshold, "0"}, {in::pointing, "mean"}, {in::from, "2027-03-01"}, {in::to, "2028"},
        // A later one replaces an earlier.
        {in::size, "2.4"},
    };
    // The assertion must come before *r, since a refused outcome has no value to look at.
    const outcome<prediction_inputs> r = read_inputs(pairs, input_words::name);
    ASSERT_TRUE(r) << r.message();
    const prediction_inputs& v = *r;
    // Longitudes count positive to the west, so 19.2E is stored as -19.2.
    EXPECT_DOUBLE_EQ(*v.satellite.longitude, -19.2);
    EXPECT_EQ(v.satellite.name, "ASTRA");
    // 4104.2 is 41 degrees and 4.2 minutes: 41 + 4.2 / 60 = 41.07. The division may round, hence
    // the tolerance.
    EXPECT_NEAR(*v.dish.lat, 41.07, 1e-12);
    EXPECT_FALSE(v.dish.lng) << "0 is a longitude: not given is no value";
    EXPECT_DOUBLE_EQ(*v.dish.size, 2.4);
    EXPECT_EQ(v.dish.zone, "Europe/Madrid");
    EXPECT_FALSE(v.dish.utc);
    EXPECT_EQ(v.period.season, season_half::fall);
    // The fraction is cut off, not rounded: 2027.9 gives 2027.
    EXPECT_EQ(v.period.year, 2027);
    EXPECT_EQ(v.model.model, model_kind::precise);
    EXPECT_FALSE(v.model.freq);
    // The default comes from the accessor while freq itself stays unset, so code can still tell a
    // typed 4 from none.
    EXPECT_DOUBLE_EQ(v.model.ghz(), 4.0);
    ASSERT_TRUE(v.noise.threshold);
    EXPECT_TRUE(v.noise.given()) << "a threshold of 0 is given all the same";
    EXPECT_DOUBLE_EQ(v.noise.tsys_k(), 130.0);
    EXPECT_EQ(v.dish.pointing, pointing_kind::mean);
    ASSERT_TRUE(v.period.from && v.period.to);
    EXPECT_EQ(v.period.from->year, 2027);
    // A full day fills both year and day; a bare year, as in "2028", leaves day empty.
    EXPECT_EQ(v.period.from->day, "2027-03-01");
    EXPECT_EQ(v.period.to->year, 2028);
    EXPECT_EQ(v.period.to->day, "");
}

// Messages are compared whole, so a change of wording or of a range in the table of inputs has to
// be made here too.
TEST(read_inputs, refuses_the_first_bad_one_in_the_doors_words)
{
    // The first two cases go together: with freq 99 the bad lat after it goes unmentioned, and
    // with freq 4 reading goes on to lat and refuses that. The words choose only the prefix: the
    // plain name, or the form typed at the command line, which is "--from" for an option and "LAT"
    // for an argument.
    const struct {
        std::vector<given_input> pairs;
        input_words words;
        const char* message;
    } cases[] = {
        {{{in::freq, "99"}, {in::lat, "91"}}, input_words::name,
         "freq: '99' is out of range; give the receive frequency in GHz, from 1 to 60"},
        {{{in::freq, "4"}, {in::lat, "91"}}, input_words::option,
         "LAT: '91' is out of range; give the antenna latitude in degrees from -90 to 90, a bare number positive "
         "north (41.07, or 4104.2 and 410412 as degrees, minutes and seconds), or with N or S (41.07N)"},
        {{{in::from, "2027-02-30"}}, input_words::option,
         "--from: '2027-02-30' is not a day; give a year YYYY or a day YYYY-MM-DD, from 1950 to 2050"},
        {{{in::to, "2051-01-01"}}, input_words::name,
         "to: '2051-01-01' is out of range; give a year YYYY or a day YYYY-MM-DD, from 1950 to 2050"},
        {{{in::to, "1949"}}, input_words::option, "--to: '1949' is out of range; give a year, from 1950 to 2050"},
        {{{in::elements, ""}}, input_words::option, "--elements: give the name of the element file"},
        // A setting of a run is not an input of the prediction.
        {{{in::pad, "5"}}, input_words::name, "pad: not an input of a prediction"},
        {{{in::port, "80"}}, input_words::option, "--port: not an input of a prediction"},
    };
    for (const auto& c : cases) {
        const outcome<prediction_inputs> r = read_inputs(c.pairs, c.words);
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.message(), c.message);
        // Each refusal carries the same status, whether the value was bad or the input does not
        // belong to a prediction.
        EXPECT_EQ(r.error().status, exit_refused);
    }
}

} // namespace
