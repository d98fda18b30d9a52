// Operators' ephemerides: states read in each frame, time system and
// spelling to the positions they were made from, interpolation within the
// useable span only, segments and objects, and the refusals.
#include "orbit/oem_maker.h"

#include "orbit/position.h"
#include "orbit/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace orbit;
using namespace oem_test;

namespace {

// What refused the file, empty when it was read.
std::string refusal_of(const outcome<orbit::element_file>& f) { return f ? std::string() : f.message(); }
// What refused the lookup, empty when it found the satellite; what it found.
std::string refusal_of(const orbit::satellite_lookup& l) { return l ? std::string() : l.message(); }
// A null pointer stands for a lookup that found nothing, so a test can assert on it before reading
// through it. Two lookups that reach one satellite give equal pointers, which is how the id and
// the name are shown to lead to the same record.
const orbit::satellite* sat_of(const orbit::satellite_lookup& l) { return l ? l->sat : nullptr; }

// Takes kilometres and gives kilometres; the caller turns them into metres.
double distance(const vec3& a, const vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The largest distance, m, between the ephemeris and SGP4 halfway between
// its states, where interpolation is worst.
double worst_mid_step_m(const made_oem& o, const satellite& sat)
{
    // Both orbits go through position_at, one from the states read and one from the elements they
    // were made from. An error in reading the frame or the time system therefore shows up as
    // distance, just as a poor interpolation does.
    const satellite_orbit eph = orbit_of(sat);
    const satellite_orbit truth = orbit_of(tle_satellite(o.tle));
    double worst = 0.0;
    // A file of n states has n - 1 gaps, so the last state starts none. With steps of 60 s the
    // first instant compared is from + 30 s, the next from + 90 s.
    for (int i = 0; i + 1 < o.count; ++i) {
        const double t = o.from + o.step * (i + 0.5);
        const satellite_fix a = position_at(eph, t), b = position_at(truth, t);
        // EXPECT rather than ASSERT, as gtest's ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE(a.ok() && b.ok()) << i;
        worst = std::max(worst, distance(a.r, b.r) * 1000.0);
    }
    return worst;
}

// Day 250 counted from 1 January as 0 is 8 September 2006, some 75 days after the epoch of the
// geostationary set; day 177 below is 27 June, a little over a day after the low orbit's. Both
// must stay within 2006 to 2008 or from 2017 on, since epoch_text knows the leap seconds of those
// years only.
const double geo_from = (double(days_to_new_year(2006)) + 250.0) * day_s;
const double leo_from = (double(days_to_new_year(2006)) + 177.0) * day_s;

} // namespace

// At 60 s steps and degree 7, below a metre for a geostationary orbit and
// ten for a low one, in every frame, time system and spelling.
TEST(oem, interpolates_to_the_positions_it_was_made_from)
{
    struct row {
        const char* tle_name;
        std::string frame, ts, method;
        bool xml;
        double limit_m;
    };
    // Not every combination: each orbit is written in all three frames, and the four time systems,
    // the two methods and the two spellings are spread over the rows. TAI occurs with the
    // geostationary orbit alone.
    const row rows[] = {
        {"geo", "TEME", "UTC", "LAGRANGE", false, 1.0},  {"geo", "EME2000", "TAI", "LAGRANGE", true, 1.0},
        {"geo", "ITRF", "TT", "HERMITE", false, 1.0},    {"geo", "EME2000", "GPS", "HERMITE", false, 1.0},
        {"leo", "TEME", "UTC", "LAGRANGE", false, 10.0}, {"leo", "EME2000", "UTC", "LAGRANGE", true, 10.0},
        {"leo", "ITRF", "GPS", "LAGRANGE", false, 10.0}, {"leo", "EME2000", "TT", "HERMITE", false, 10.0},
    };
    for (const row& r : rows) {
        // Made anew for each row, so nothing carries over from the last one; the step of 60 s and
        // the degree of 7 are the defaults of made_oem.
        made_oem o;
        const bool geo = std::string(r.tle_name) == "geo";
        o.tle = geo ? geo_tle : leo_tle;
        o.from = geo ? geo_from : leo_from;
        // 600 states span just under ten hours. 300 span 299 minutes, about 3.2 turns of the low
        // orbit at 15.56 turns a day, so every part of that orbit is interpolated.
        o.count = geo ? 600 : 300;
        o.frame = r.frame;
        o.time_system = r.ts;
        o.interpolation = r.method;
        o.xml = r.xml;
        const std::string at = std::string(r.tle_name) + " " + r.frame + " " + r.ts + " " + r.method + (r.xml ? " xml" : "");
        const outcome<element_file> f = read_elements(make_oem(o), "e.oem");
        // Comparing the message with an empty string prints the reason when the file is refused,
        // and the ASSERT ends the test before f is read through.
        ASSERT_EQ(refusal_of(f), "") << at;
        EXPECT_EQ(f->format, r.xml ? element_format::oem_xml : element_format::oem_kvn);
        ASSERT_EQ(f->satellites.size(), 1u);
        const double worst = worst_mid_step_m(o, f->satellites[0]);
        // Printed for passing rows too, so that the margin to the limit can be seen.
        std::printf("%-40s worst mid-step error %.4f m\n", at.c_str(), worst);
        EXPECT_LT(worst, r.limit_m) << at;
        EXPECT_EQ(near_geostationary(f->satellites[0]), geo) << at;
        EXPECT_NEAR(inclination_deg(f->satellites[0]), geo ? 0.0 : 58.06, geo ? 0.3 : 0.2) << at; // the sun and moon tilt the geostationary orbit
    }
}

namespace {

// Three lines exactly. The line numbers expected in the refusals below count on it, so a line
// added here moves them all. The creation date is in the day-of-year form.
const char* const head = "CCSDS_OEM_VERS = 3.0\nCREATION_DATE = 2027-001T00:00:00\nORIGINATOR = OPS\n";

std::string meta(const std::string& id, const std::string& name, const std::string& start, const std::string& stop,
                 const std::string& extra = "")
{
    return "META_START\nCOMMENT a segment\nOBJECT_NAME = " + name + "\nOBJECT_ID = " + id +
           "\nCENTER_NAME = EARTH\nREF_FRAME = ITRF2014\nTIME_SYSTEM = UTC\nSTART_TIME = " + start +
           "\nSTOP_TIME = " + stop + "\n" + extra + "META_STOP\n";
}

// States on a circle of the geostationary radius, one a minute from
// 2027-03-20 hh:mm for each minute given.
std::string states(int from_min, int to_min, double lon0 = 0.0)
{
    std::string s;
    for (int m = from_min; m <= to_min; ++m) {
        // The angle grows by 1e-4 radians a minute from lon0, so minute 30 lies at 0.0030. The
        // segments are in an earth-fixed frame, and the angle can be checked directly as a
        // longitude.
        const double a = lon0 + m * 1e-4;
        char l[160];
        // Minute 120 is written as 02:00. The date is fixed, so minutes must stay below 1440. Both
        // ends are included: 0 to 60 gives 61 lines.
        std::snprintf(l, sizeof l, "2027-03-20T%02d:%02d:00 %.6f %.6f 0.0 0.0 0.0 0.0\n", m / 60, m % 60,
                      42164.0 * std::cos(a), 42164.0 * std::sin(a));
        s += l;
    }
    return s;
}

double at(int hour, int minute, double second = 0.0)
{
    // 20 March is 31 + 28 + 19 = 78 days after 1 January, 2027 not being a leap year.
    return (double(days_to_new_year(2027)) + 78.0) * day_s + hour * 3600.0 + minute * 60.0 + second;
}

} // namespace

// Segments of one object are one satellite, used where each is useable;
// other objects are satellites of their own, found by id or name.
TEST(oem, segments_objects_and_the_useable_span)
{
    // The first object has two segments, with a covariance block between them that must be passed
    // over without a warning. The second segment gives its dates by day of the year (day 079 is 20
    // March) and starts a whole radian further on, so a position taken from the wrong segment
    // cannot pass.
    const std::string text = std::string(head) +
                             meta("2027-093A", "RELAY 1", "2027-03-20T00:00:00", "2027-03-20T01:00:00",
                                  "USEABLE_START_TIME = 2027-03-20T00:05:00\nUSEABLE_STOP_TIME = 2027-03-20T00:55:00\n") +
                             states(0, 60) + "COVARIANCE_START\nEPOCH = 2027-03-20T00:00:00\n1.0\nCOVARIANCE_STOP\n" +
                             meta("2027-093A", "RELAY 1", "2027-079T02:00:00", "2027-079T03:00:00") + states(120, 180, 1.0) +
                             meta("40001", "OTHER", "2027-03-20T00:00:00", "2027-03-20T01:00:00") + states(0, 60);
    const outcome<element_file> f = read_elements(text, "ops.oem");
    ASSERT_EQ(refusal_of(f), "");
    EXPECT_EQ(f->format, element_format::oem_kvn);
    ASSERT_EQ(f->satellites.size(), 2u);
    EXPECT_EQ(f->warnings.size(), 0u);

    // The id and the name are asked for in lower case, while the file has them in capitals.
    const satellite_lookup by_id = find_satellite(*f, "2027-093a"), by_name = find_satellite(*f, "relay 1"),
                           by_number = find_satellite(*f, "40001");
    ASSERT_NE(sat_of(by_id), nullptr) << refusal_of(by_id);
    EXPECT_EQ(sat_of(by_id), sat_of(by_name));
    ASSERT_NE(sat_of(by_number), nullptr);
    EXPECT_EQ(sat_of(by_number)->name, "OTHER");
    // An international designator is not a catalogue number, so the number stays 0.
    EXPECT_EQ(sat_of(by_id)->catalogue, 0);
    // The epoch is the start of the useable span, five minutes after the first state.
    EXPECT_EQ(epoch_of(*sat_of(by_id)), at(0, 5));

    const satellite_orbit o = orbit_of(*sat_of(by_id));
    struct row { double t; bool ok; double lon; };
    const row rows[] = {
        {at(0, 4, 59), false, 0},          // before the useable span, though states stand there
        {at(0, 30, 30), true, 30.5e-4},    // between two states: on the circle's chord, to its sagitta
        {at(0, 55), true, 55e-4},
        {at(1, 30), false, 0},             // the gap between the segments
        {at(2, 0), true, 1.0 + 120e-4},    // the second segment, turned by its own offset
        {at(3, 0, 1), false, 0},
    };
    for (const row& r : rows) {
        const satellite_fix fix = position_at(o, r.t);
        EXPECT_EQ(fix.ok(), r.ok) << r.t;
        if (!fix.ok()) {
            EXPECT_TRUE(fix.outside);
            // The span named runs from the start of the first segment to the end of the last, even
            // for an instant in the gap between them.
            const std::string says = fix_error_text(satellite_label(*sat_of(by_id)), o, r.t, fix);
            EXPECT_NE(says.find("satellite 2027-093A: no position at"), std::string::npos) << says;
            EXPECT_NE(says.find("covers 2027-03-20T00:05:00Z to 2027-03-20T03:00:00Z"), std::string::npos) << says;
            continue;
        }
        EXPECT_NEAR(std::atan2(fix.r[1], fix.r[0]), r.lon, 1e-9) << r.t;
        // Halfway between two states the chord lies 42164 * (1 - cos(0.5e-4)), about 5e-5 km,
        // inside the circle, well within this tolerance.
        EXPECT_NEAR(std::hypot(fix.r[0], fix.r[1]), 42164.0, 1e-3) << r.t;
    }
}

// What is refused: the file as a whole when its structure is broken, an
// object (skipped, with the others read) when one of its segments is.
TEST(oem, refusals)
{
    const std::string good = meta("40001", "OTHER", "2027-03-20T00:00:00", "2027-03-20T01:00:00") + states(0, 60);
    const auto bad_meta = [](const std::string& key, const std::string& value) {
        std::string m = meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00");
        const std::size_t k = m.find(key + " = ");
        if (k != std::string::npos) m.replace(k, m.find('\n', k) - k, key + " = " + value);
        else m.insert(m.find("META_STOP"), key + " = " + value + "\n");
        return m + states(0, 60);
    };
    struct row {
        std::string text;
        bool whole;          // the file is refused, not one object
        int line;
        const char* says;
    };
    const row rows[] = {
        {"CCSDS_OEM_VERS = 2.0\nMETA_START\nOBJECT_ID = 1\n", true, 2, "META_STOP is missing"},
        {"ORIGINATOR = X\nCCSDS_OEM_VERS = 2.0\n" + good, false, 0, ""}, // not an OEM at all: found as nothing
        {head + bad_meta("CENTER_NAME", "MOON"), false, 8, "CENTER_NAME: \"MOON\" is not accepted: only EARTH"},
        {head + bad_meta("REF_FRAME", "TOD"), false, 9, "REF_FRAME: \"TOD\" is not accepted"},
        {head + bad_meta("TIME_SYSTEM", "TDB"), false, 10, "TIME_SYSTEM: \"TDB\" is not accepted"},
        {head + bad_meta("START_TIME", "2027-03-20T00:30:00"), false, 14, "EPOCH: \"2027-03-20T00:00:00\" lies outside START_TIME to STOP_TIME"},
        {head + bad_meta("STOP_TIME", "yesterday"), false, 12, "STOP_TIME: \"yesterday\" is not a date"},
        {head + bad_meta("INTERPOLATION_DEGREE", "40"), false, 13, "INTERPOLATION_DEGREE: \"40\" is not accepted"},
        {head + bad_meta("INTERPOLATION", "SPLINE"), false, 13, "INTERPOLATION: \"SPLINE\" is not accepted"},
        {std::string(head) + meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00") + states(0, 0), false,
         14, "EPOCH: a segment needs two states at least"},
        {std::string(head) + meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00") + states(5, 9) +
             states(0, 3), false, 19, "EPOCH: \"2027-03-20T00:00:00\" does not come after"},
        {std::string(head) + meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00") + states(0, 3) +
             "2027-03-20T00:04:00 1 2\n" + states(5, 6), false, 18, "state: a state line holds an epoch and 6 numbers"},
        {std::string(head) + meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00") +
             "2027-03-20T00:04:00 1.0 2.0 0.5 0 0 0\n2027-03-20T00:05:00 1.0 2.0 0.5 0 0 0\n", false, 14,
         "X Y Z: the position lies 2 km from the earth's centre"},
        {std::string(head) + meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00") +
             "2027-03-20T00:04:00 1e200 2.0 0.5 0 0 0\n2027-03-20T00:05:00 42164 0 0 0 3e200 0\n", false, 14,
         "X Y Z: the position lies beyond the solar system"},
        {std::string(head) + meta("40002", "BAD", "2027-03-20T00:00:00", "2027-03-20T01:00:00") +
             "2027-03-20T00:04:00 42164 0 0 0 3 0\n2027-03-20T00:05:00 42164 0 0 0 3e200 0\n", false, 15,
         "X_DOT Y_DOT Z_DOT: the velocity is above 100 km/s"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 200));
        const outcome<element_file> f = read_elements(r.text, "o.oem");
        if (*r.says == 0) {
            EXPECT_NE(detect_format(r.text), element_format::oem_kvn);
            continue;
        }
        const std::string where = "o.oem:" + std::to_string(r.line) + ": ";
        if (r.whole) {
            EXPECT_NE(refusal_of(f).find(where + r.says), std::string::npos) << refusal_of(f);
            continue;
        }
        // Alone, the broken object is the file's error; beside a good one, a
        // warning, and the good one is read.
        EXPECT_NE(refusal_of(f).find(where + r.says), std::string::npos) << refusal_of(f);
        // The good object comes last, so that the broken one keeps its line numbers.
        const outcome<element_file> both = read_elements(r.text + good, "o.oem");
        ASSERT_EQ(refusal_of(both), "");
        ASSERT_EQ(both->satellites.size(), 1u);
        EXPECT_EQ(both->satellites[0].catalogue, 40001);
        ASSERT_EQ(both->warnings.size(), 1u);
        EXPECT_NE(both->warnings[0].find(r.says), std::string::npos) << both->warnings[0];
        // Asking for the skipped object gives the place of its fault again, rather than saying
        // only that it is not there.
        const std::string skipped = refusal_of(find_satellite(*both, "40002"));
        EXPECT_NE(skipped.find(where + "the satellite with the number 40002 was skipped"), std::string::npos) << skipped;
    }
}

// The XML spelling's own refusals, with the line of what is wrong.
TEST(oem, xml_refusals)
{
    // The last velocity is written as a character reference for the digit 0, so the reader has to
    // decode it to get a number.
    const std::string seg =
        "<segment><metadata>\n<OBJECT_ID>40001</OBJECT_ID><CENTER_NAME>EARTH</CENTER_NAME>\n"
        "<REF_FRAME>FRAME</REF_FRAME><TIME_SYSTEM>UTC</TIME_SYSTEM>\n"
        "<START_TIME>2027-03-20T00:00:00</START_TIME><STOP_TIME>2027-03-20T00:02:00</STOP_TIME></metadata>\n"
        "<data><stateVector><EPOCH>2027-03-20T00:00:00</EPOCH><X>42164</X><Y>0</Y><Z>0</Z><X_DOT>0</X_DOT>"
        "<Y_DOT>3.07</Y_DOT><Z_DOT>0</Z_DOT></stateVector>\n<stateVector><EPOCH>2027-03-20T00:01:00</EPOCH>"
        "<X>42163.6</X><Y>184.5</Y><Z>0</Z><X_DOT>0</X_DOT><Y_DOT>3.07</Y_DOT><Z_DOT>&#48;</Z_DOT></stateVector>\n"
        "</data></segment>\n";
    // Searching with the start of the closing tag finds the value; the bare word would first match
    // inside the opening tag's own name.
    const auto with = [&](const std::string& frame) {
        std::string s = seg;
        s.replace(s.find("FRAME</REF"), 5, frame);
        return s;
    };
    struct row {
        std::string text;
        int line;
        const char* says;   // empty: read
    };
    const row rows[] = {
        {"<oem>\n<body>" + with("ITRF") + "</body></oem>", 0, ""},
        {"<oem>\n<body>" + with("TOD") + "</body></oem>", 4, "REF_FRAME: \"TOD\" is not accepted"},
        {"<oem>\n<header/>\n</oem>", 1, "an OEM XML file holds <oem> with a <body>"},
        {"<oem>\n<body>\n</body></oem>", 2, "no <segment> in the <body>"},
        {"<oem>\n<body>" + with("ITRF"), 9, "XML: no element found: an element is not closed"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 80));
        const outcome<element_file> f = read_elements(r.text, "o.xml");
        // The format is recognised even where the file is then refused, so the refusal comes from
        // the XML reader with its own line.
        EXPECT_EQ(detect_format(r.text), element_format::oem_xml);
        if (*r.says == 0) {
            EXPECT_EQ(refusal_of(f), "");
            ASSERT_EQ(f->satellites.size(), 1u);
            EXPECT_EQ(f->satellites[0].catalogue, 40001);
            continue;
        }
        EXPECT_NE(refusal_of(f).find("o.xml:" + std::to_string(r.line) + ": " + r.says), std::string::npos) << refusal_of(f);
    }
}
