// Element files: each format read to the same elements, the lookups, and
// the refusals with the line and field they name.
#include "orbit/eleven.h"
#include "orbit/position.h"
#include "orbit/reader.h"
#include "orbit/tle.h"

#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <string>

using namespace orbit;

namespace {

// What refused the file, empty when it was read.
std::string refusal_of(const outcome<orbit::element_file>& f) { return f ? std::string() : f.message(); }
// What refused the lookup, empty when it found the satellite; what it found.
std::string refusal_of(const orbit::satellite_lookup& l) { return l ? std::string() : l.message(); }
const orbit::satellite* sat_of(const orbit::satellite_lookup& l) { return l ? l->sat : nullptr; }

const std::string delta_tle =
    "DELTA 1 DEB\n"
    "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985\n"
    "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774\n";

// No name line here, so the satellite's name is read as empty. Each line is 69 characters and a
// newline, so the second starts at offset 70; the tests that cut this text with substr depend on
// that.
const std::string xm3_tle =
    "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190\n"
    "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891\n";

// The same set as delta_tle in other notation. Day 176 of 2006 is 25 June, and 0.82412014 of a day
// is 71203.980096 s, or 19:46:43.980096; the drag term 12808-3 becomes .12808E-3.
const std::string delta_csv =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
    "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
    "MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
    "DELTA 1 DEB,1962-025E,2006-06-25T19:46:43.980096,15.56387291,.0030035,58.0579,54.0425,139.1568,"
    "221.1854,0,U,6251,398,677,.12808E-3,.00008885,0\n";

// Beyond the elements this carries a comment, an escaped ampersand and two USER_DEFINED entries
// told apart only by their attribute. The file must still read, although a repeated INCLINATION in
// JSON is refused.
const std::string delta_xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- one message -->
<ndm xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
 <omm id="CCSDS_OMM_VERS" version="2.0">
  <header><CREATION_DATE>2006-06-26T00:00:00</CREATION_DATE><ORIGINATOR>18 SPCS &amp; co</ORIGINATOR></header>
  <body><segment>
   <metadata>
    <OBJECT_NAME>DELTA 1 DEB</OBJECT_NAME><OBJECT_ID>1962-025E</OBJECT_ID>
    <CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>TEME</REF_FRAME><TIME_SYSTEM>UTC</TIME_SYSTEM>
    <MEAN_ELEMENT_THEORY>SGP/SGP4</MEAN_ELEMENT_THEORY>
   </metadata>
   <data>
    <meanElements>
     <EPOCH>2006-06-25T19:46:43.980096</EPOCH><MEAN_MOTION>15.56387291</MEAN_MOTION>
     <ECCENTRICITY>.0030035</ECCENTRICITY><INCLINATION>58.0579</INCLINATION>
     <RA_OF_ASC_NODE>54.0425</RA_OF_ASC_NODE><ARG_OF_PERICENTER>139.1568</ARG_OF_PERICENTER>
     <MEAN_ANOMALY>221.1854</MEAN_ANOMALY>
    </meanElements>
    <tleParameters>
     <EPHEMERIS_TYPE>0</EPHEMERIS_TYPE><CLASSIFICATION_TYPE>U</CLASSIFICATION_TYPE>
     <NORAD_CAT_ID>6251</NORAD_CAT_ID><ELEMENT_SET_NO>398</ELEMENT_SET_NO><REV_AT_EPOCH>677</REV_AT_EPOCH>
     <USER_DEFINED parameter="APOAPSIS">401.2</USER_DEFINED><USER_DEFINED parameter="PERIAPSIS">359.9</USER_DEFINED>
     <BSTAR>.12808E-3</BSTAR><MEAN_MOTION_DOT>.00008885</MEAN_MOTION_DOT><MEAN_MOTION_DDOT>0</MEAN_MOTION_DDOT>
    </tleParameters>
   </data>
  </segment></body>
 </omm>
</ndm>
)";

// MEAN_MOTION_DOT is a quoted string while its neighbours are bare numbers: both spellings have to
// give the same value as the other formats.
const std::string delta_json = R"([{
  "OBJECT_NAME": "DELTA 1 DEB", "OBJECT_ID": "1962-025E", "EPOCH": "2006-06-25T19:46:43.980096",
  "MEAN_MOTION": 15.56387291, "ECCENTRICITY": 0.0030035, "INCLINATION": 58.0579,
  "RA_OF_ASC_NODE": 54.0425, "ARG_OF_PERICENTER": 139.1568, "MEAN_ANOMALY": 221.1854,
  "EPHEMERIS_TYPE": 0, "CLASSIFICATION_TYPE": "U", "NORAD_CAT_ID": 6251, "ELEMENT_SET_NO": 398,
  "REV_AT_EPOCH": 677, "BSTAR": 0.00012808, "MEAN_MOTION_DOT": "8.885e-05", "MEAN_MOTION_DDOT": 0
}])";

// Returns a reference into the outcome's own list, so the outcome must outlive every use of it.
// Callers that keep the satellite hold the outcome in a named variable first.
const satellite& only(const outcome<element_file>& f) {
    EXPECT_EQ(refusal_of(f), "");
    EXPECT_EQ(f->satellites.size(), 1u);
    return f->satellites.at(0);
}

// A line of 68 columns made whole with its checksum.
std::string with_sum(std::string line68) {
    // The sum becomes the digit in column 69. Tests that alter a line need it renewed, so that
    // what they meet is the field they changed and not a checksum that no longer fits.
    line68 += char('0' + tle_checksum(line68));
    return line68;
}

} // namespace

// The two-line set is the reference, and each OMM form is held against it, first field by field
// and then through the positions the elements lead to.
TEST(elements, same_set_in_every_format) {
    const outcome<element_file> tle = read_elements(delta_tle, "a.tle");
    ASSERT_EQ(tle->format, element_format::tle);
    const satellite& t = only(tle);
    const auto& te = std::get<mean_elements>(t.elements);
    const satellite_orbit to = orbit_of(t);
    struct row { const std::string* text; element_format format; };
    for (const row& r : {row{&delta_csv, element_format::omm_csv}, row{&delta_xml, element_format::omm_xml},
                         row{&delta_json, element_format::omm_json}}) {
        // The three OMM texts share one file name, so the name cannot tell them apart: the format
        // has to come from the content.
        const outcome<element_file> f = read_elements(*r.text, "a.omm");
        SCOPED_TRACE(format_name(r.format));
        ASSERT_EQ(f->format, r.format);
        const satellite& o = only(f);
        const auto& oe = std::get<mean_elements>(o.elements);
        EXPECT_EQ(o.catalogue, 6251);
        EXPECT_EQ(o.name, t.name);
        EXPECT_EQ(oe.epoch.day, te.epoch.day);
        EXPECT_NEAR(oe.epoch.frac, te.epoch.frac, 1e-11); // the TLE's 8 decimals of a day against microseconds
        // These are compared exactly, because each format spells the same decimal number and
        // should round to the same double. Only the drag term below is allowed a few units in the
        // last place; the TLE writes its mantissa and exponent apart.
        EXPECT_EQ(oe.mean_motion, te.mean_motion);
        EXPECT_EQ(oe.eccentricity, te.eccentricity);
        EXPECT_EQ(oe.inclination, te.inclination);
        EXPECT_EQ(oe.node, te.node);
        EXPECT_EQ(oe.arg_perigee, te.arg_perigee);
        EXPECT_EQ(oe.mean_anomaly, te.mean_anomaly);
        EXPECT_DOUBLE_EQ(oe.bstar, te.bstar);
        EXPECT_EQ(oe.ndot, te.ndot);
        EXPECT_EQ(oe.nddot, te.nddot);
        EXPECT_EQ(oe.rev_at_epoch, te.rev_at_epoch);
        const satellite_orbit oo = orbit_of(o);
        for (double days : {0.0, 0.5, 2.0}) {
            // Both orbits are asked for the same absolute instant, taken from the TLE's epoch, not
            // for the same offset from their own epochs. A wrongly read epoch would therefore show
            // as a shift along the orbit.
            const double at = to.epoch + days * 86400.0;
            const satellite_fix a = position_at(to, at), b = position_at(oo, at);
            ASSERT_TRUE(a.ok() && b.ok());
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.r[i], b.r[i], 1e-6) << days << " days";
        }
    }
}

TEST(elements, tle_columns) {
    struct row {
        std::string text;
        int catalogue;
        const char* name;
        int year, yday; // the epoch's date
    };
    const row rows[] = {
        {delta_tle, 6251, "DELTA 1 DEB", 2006, 176},
        {xm3_tle, 28626, "", 2006, 176},
        // the three-line form's "0 " before the name
        {"0 XM-3\n" + xm3_tle, 28626, "XM-3", 2006, 176},
        // alpha-5 catalogue numbers and a 1957-1999 epoch year
        {with_sum("1 A0001U 05008A   57176.46683397 -.00000205  00000-0  10000-3 0  219") + "\n" +
             with_sum("2 A0001   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489") + "\n",
         100001, "", 1957, 176},
        {with_sum("1 Z9999U 05008A   99001.00000000 -.00000205  00000-0  10000-3 0  219") + "\n" +
             with_sum("2 Z9999   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489") + "\n",
         339999, "", 1999, 1},
        {with_sum("1 J0000U 05008A   56366.50000000 -.00000205  00000-0  10000-3 0  219") + "\r\n" +
             with_sum("2 J0000   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489") + "\r\n",
         180000, "", 2056, 366},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const outcome<element_file> f = read_elements(r.text, "x.tle");
        const satellite& s = only(f);
        EXPECT_EQ(s.catalogue, r.catalogue);
        EXPECT_EQ(s.name, r.name);
        const auto& e = std::get<mean_elements>(s.elements);
        // The day of the year counts from 1, hence the minus one: day 1 of 1999 is the day of the
        // new year itself.
        EXPECT_EQ(e.epoch.day, days_to_new_year(r.year) + r.yday - 1);
        EXPECT_TRUE(within_ranges(s));
    }
}

TEST(elements, refusals_name_line_and_field) {
    std::string bad_sum = delta_tle;
    bad_sum[bad_sum.find("3985")] = '4';
    std::string wide_incl = xm3_tle;
    // Eight characters replace eight, so every later column stays where it was. The checksums are
    // then made anew for both lines, which leaves the inclination of 181 degrees as the one thing
    // to refuse.
    wide_incl.replace(wide_incl.find("  0.0019"), 8, "181.0019");
    wide_incl = with_sum(wide_incl.substr(0, 68)) + "\n" + with_sum(wide_incl.substr(70, 68)) + "\n";
    std::string csv_frame = delta_csv;
    // The name column is turned into a REF_FRAME column, header and value alike, so the number of
    // fields in each row still agrees.
    csv_frame.replace(csv_frame.find("OBJECT_NAME"), 11, "REF_FRAME");
    csv_frame.replace(csv_frame.find("DELTA 1 DEB"), 11, "GCRF");
    std::string csv_nan = delta_csv;
    // nan and the hexadecimal 0x1p4 are both spellings that strtod would accept as numbers; an
    // element file must not.
    csv_nan.replace(csv_nan.find(".0030035"), 8, "nan");
    std::string csv_hex = delta_csv;
    csv_hex.replace(csv_hex.find("15.56387291"), 11, "0x1p4");
    std::string json_theory = delta_json;
    json_theory.replace(json_theory.find("\"OBJECT_ID\""), 0, "\"MEAN_ELEMENT_THEORY\": \"SGP8\",\n  ");
    std::string json_twice = delta_json;
    json_twice.replace(json_twice.find("\"OBJECT_ID\""), 0, "\"INCLINATION\": 58.0579,\n  ");
    std::string xml_missing = delta_xml;
    xml_missing.replace(xml_missing.find("<INCLINATION>58.0579</INCLINATION>"), 34, "");
    struct row {
        // The first piece pins the file, line and field; the second pins what was found wrong or
        // what would be accepted.
        std::string text;
        const char* has1;
        const char* has2;
    };
    const row rows[] = {
        {bad_sum, "f:2: checksum:", "column 69"},
        {wide_incl, "f:2: inclination:", "0 to 180"},
        {xm3_tle.substr(0, 70), "f:1: line 2:", "missing"},
        {"hello\nworld\n", "f:1: not an element file", "give two-line elements"},
        {"", "f:1: the file is empty", "OMM"},
        {" \n\n", "f:1: the file is empty", "OMM"},
        {csv_frame, "f:2: REF_FRAME:", "accepted: TEME"},
        {csv_nan, "f:2: ECCENTRICITY:", "decimal number"},
        {csv_hex, "f:2: MEAN_MOTION:", "decimal number"},
        {json_theory, "f:2: MEAN_ELEMENT_THEORY:", "SGP4"},
        {json_twice, "f:4: INCLINATION:", "twice"},
        {xml_missing, "f:4: INCLINATION:", "missing"},
        {"<!DOCTYPE x [<!ENTITY a \"aaaa\">]><omm/>", "f:1: XML:", "document type"},
        {"<omm>\n<EPOCH>&bogus;</EPOCH></omm>", "f:2: XML:", "undefined entity"},
        {"<omm><a></b></omm>", "f:1: XML:", "mismatched tag"},
        {std::string(100, '<') , "f:1: XML:", ""},
        {std::string(50, '[') + "{}" + std::string(50, ']'), "f:1: JSON:", "array"},
        {"{\"EPOCH\": ", "f:1: JSON: the text is cut short at line 1", "give the whole file"},
        {"[{\"EPOCH\": 1},\n{\"A\": 2\n\n", "f:2: JSON: the text is cut short at line 2", "give the whole file"},
        {"{\"EPOCH\" 1}", "f:1: JSON: not valid at column 10", "give OMM JSON"},
        {"[{\"EPOCH\": {\"a\": 1}}]", "f:1: field EPOCH holds an object", ""},
        {"sat,name,epoch,lm0,lm1,lm2,lonc,lonc1,lons,lons1,latc,latc1,lats,lats1\n"
         "4521,X,2023-12-04T00:00:00Z,302.0058,-0.0096,-0.000629,99,-0.0004,-0.0194,0.0007,0.0378,-0.0018,-0.0011,0.0015\n",
         "f:2: lonc:", "-20 to 20"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text.substr(0, 200));
        const outcome<element_file> f = read_elements(r.text, "f");
        ASSERT_FALSE(f.ok());
        EXPECT_NE(refusal_of(f).find(r.has1), std::string::npos) << refusal_of(f);
        EXPECT_NE(refusal_of(f).find(r.has2), std::string::npos) << refusal_of(f);
        // Whatever a parser throws inside must reach the user as a plain message, not as the text
        // of an exception.
        EXPECT_EQ(refusal_of(f).find("exception"), std::string::npos) << refusal_of(f);
    }
}

TEST(elements, broken_entry_skipped) {
    std::string broken = delta_tle;
    broken[broken.find("3985")] = '4';
    const std::string text = xm3_tle + broken + "ANOTHER\n" + xm3_tle;
    const outcome<element_file> f = read_elements(text, "many.tle");
    ASSERT_EQ(refusal_of(f), "");
    // Each good set is an entry of its own here, even when two share a catalogue number; it is the
    // lookup that joins them into a history.
    ASSERT_EQ(f->satellites.size(), 2u);
    ASSERT_EQ(f->warnings.size(), 1u);
    EXPECT_NE(f->warnings[0].find("many.tle:4: checksum:"), std::string::npos) << f->warnings[0];
    // A lookup of the skipped entry, by number or by name in another case, tells why it was
    // skipped instead of saying that there is no such satellite.
    for (const char* key : {"6251", "delta 1 deb"}) {
        const satellite_lookup l = find_satellite(*f, key);
        EXPECT_EQ(sat_of(l), nullptr);
        EXPECT_NE(refusal_of(l).find("many.tle:4:"), std::string::npos) << refusal_of(l);
        EXPECT_NE(refusal_of(l).find("skipped: checksum"), std::string::npos) << refusal_of(l);
    }
    // The same number twice is one satellite with its history.
    const satellite_lookup twice = find_satellite(*f, "28626");
    ASSERT_NE(sat_of(twice), nullptr) << refusal_of(twice);
    EXPECT_EQ(sat_of(twice)->history.size(), 2u);
    const satellite_lookup named = find_satellite(*f, "  another ");
    ASSERT_NE(sat_of(named), nullptr);
    EXPECT_EQ(sat_of(named)->line, 6);
}

TEST(elements, lookup) {
    const std::string text = "ASTRA 1KR\n" + xm3_tle +
                             with_sum("1 28627U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  219") + "\n" +
                             with_sum("2 28627   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489") + "\n" +
                             "Astra 1kr\n" + delta_tle.substr(delta_tle.find('\n') + 1);
    const outcome<element_file> f = read_elements(text, "l.tle");
    ASSERT_EQ(f->satellites.size(), 3u);
    struct row {
        const char* key;
        int found;          // the catalogue number, or 0 for an error
        const char* error;  // a piece of the error
    };
    // A numeric key matches by value, so a leading zero changes nothing. A name has to match
    // whole, apart from case: ASTRA does not find ASTRA 1KR. A shared name is refused with the
    // list of what it matches, so that the user can choose by number.
    const row rows[] = {
        {"28627", 28627, ""},
        {"028627", 28627, ""},
        {"astra 1kr", 0, "ambiguous: it matches 28626 (line 1), 6251 (line 6)"},
        {"ASTRA", 0, "no satellite with the name \"ASTRA\""},
        {"99999", 0, "no satellite with the number 99999"},
        {" ", 0, "no satellite given"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.key);
        const satellite_lookup l = find_satellite(*f, r.key);
        if (r.found) {
            ASSERT_NE(sat_of(l), nullptr) << refusal_of(l);
            EXPECT_EQ(sat_of(l)->catalogue, r.found);
        } else {
            EXPECT_EQ(sat_of(l), nullptr);
            EXPECT_NE(refusal_of(l).find(r.error), std::string::npos) << refusal_of(l);
        }
    }
}

// Read for a few keys, a file keeps only what they name, and every lookup
// of them answers as it does on the whole file.
TEST(elements, read_for_keys_answers_as_the_whole_file) {
    std::string broken = delta_tle;
    broken[broken.find("3985")] = '4';
    const std::string text = "ASTRA 1KR\n" + xm3_tle + broken + "ANOTHER\n" + xm3_tle + "Astra 1kr\n" +
                             with_sum("1 28627U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  219") +
                             "\n" + with_sum("2 28627   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  489") +
                             "\n";
    const outcome<element_file> all = read_elements(text, "k.tle");
    ASSERT_EQ(refusal_of(all), "");
    // The keys cover a single set, a number with two sets, a name shared by two satellites, a name
    // on one of two sets, the broken entry by number and by name, and a number and a name that
    // match nothing.
    for (const char* key : {"28627", "28626", "astra 1kr", "another", "6251", "delta 1 deb", "99999", "nobody"}) {
        SCOPED_TRACE(key);
        const outcome<element_file> some = read_elements(text, "k.tle", {key});
        EXPECT_EQ(refusal_of(some), refusal_of(all));
        // Entries that no key names are still checked, so the warnings do not depend on what was
        // asked for.
        EXPECT_EQ(some->warnings, all->warnings);
        // The text holds three good sets, and no key here names more than two of them. Keeping all
        // three would mean the keys had not narrowed the reading.
        EXPECT_LE(some->satellites.size(), 2u);
        const satellite_lookup want = find_satellite(*all, key), got = find_satellite(*some, key);
        EXPECT_EQ(refusal_of(got), refusal_of(want));
        ASSERT_EQ(sat_of(got) == nullptr, sat_of(want) == nullptr);
        if (sat_of(got)) {
            EXPECT_EQ(sat_of(got)->catalogue, sat_of(want)->catalogue);
            EXPECT_EQ(sat_of(got)->line, sat_of(want)->line);
        }
    }
    // Keys that name nothing still read a good file, and a bad one is as bad.
    EXPECT_EQ(refusal_of(read_elements(text, "k.tle", {"nobody"})), "");
    // Alone in its file, the broken set leaves nothing to return, so the whole file is refused,
    // where among good sets it costs only a warning. The key must not change that message.
    EXPECT_EQ(refusal_of(read_elements(broken, "b.tle", {"6251"})), refusal_of(read_elements(broken, "b.tle")));
}

// Sets of one satellite at several epochs, as a history is downloaded (not
// in epoch order), and another satellite between them.
TEST(elements, history_takes_the_set_nearest_each_instant) {
    // Both arguments fill fixed columns: 14 characters for the epoch and 8 for the anomaly, its
    // leading blank included. A shorter text would shift the columns after it, and the line would
    // no longer be 68 long.
    const auto set = [](const char* day, const char* anomaly) {
        return "ASTRA\n" + with_sum(std::string("1 28626U 05008A   ") + day + " -.00000205  00000-0  10000-3 0  219") +
               "\n" + with_sum(std::string("2 28626   0.0019 286.9433 0000335  13.7918 ") + anomaly +
                               "  1.00270176  489") + "\n";
    };
    const std::string text = set("06180.00000000", " 60.0000") + set("06170.00000000", " 50.0000") +
                             "ASTRA\n" + delta_tle.substr(delta_tle.find('\n') + 1) + set("06190.00000000", " 70.0000");
    const outcome<element_file> f = read_elements(text, "h.tle");
    ASSERT_EQ(refusal_of(f), "");
    ASSERT_EQ(f->satellites.size(), 4u);
    const satellite_lookup l = find_satellite(*f, "28626");
    ASSERT_NE(sat_of(l), nullptr) << refusal_of(l);
    const satellite& h = *sat_of(l);
    ASSERT_EQ(h.history.size(), 3u);
    // The newest stands for it; the sets in epoch order.
    EXPECT_EQ(h.line, 10);
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // history.
    for (std::size_t i = 0; i + 1 < h.history.size(); ++i)
        EXPECT_LT(epoch_of(h.history[i]), epoch_of(h.history[i + 1]));
    const double d170 = epoch_of(h.history[0]), day = 86400.0;
    const struct {
        double t;
        int line;   // of the set taken
    } at[] = {
        {d170 - 400 * day, 4}, {d170, 4}, {d170 + 4.9 * day, 4}, {d170 + 5 * day, 4},   // a tie: the earlier
        {d170 + 5.1 * day, 1}, {d170 + 14 * day, 1}, {d170 + 16 * day, 10}, {d170 + 900 * day, 10},
    };
    for (const auto& c : at) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(set_nearest(h, c.t).line, c.line);
        // The set handed back stands alone, without a history of its own, and epoch_nearest must
        // make the same choice as set_nearest, ties included.
        EXPECT_TRUE(set_nearest(h, c.t).history.empty());
        EXPECT_EQ(epoch_nearest(h, c.t), epoch_of(set_nearest(h, c.t)));
    }
    // A name shared by different satellites stays ambiguous.
    const satellite_lookup named = find_satellite(*f, "astra");
    EXPECT_EQ(sat_of(named), nullptr);
    EXPECT_NE(refusal_of(named).find("ambiguous: it matches 28626 (line 1), 28626 (line 4), 6251 (line 7)"), std::string::npos)
        << refusal_of(named);
}

TEST(elements, numbers_and_epochs) {
    struct num { const char* text; bool ok; double value; };
    // Blanks around the number, a plus sign and a bare point at either end are accepted. The whole
    // text has to be used up, so 1.2.3 and 1,5 fail, and so does 1e999, which is too large for a
    // double and must not turn into infinity.
    const num nums[] = {
        {".1845686", true, 0.1845686}, {"-.22483E-4", true, -0.22483e-4}, {" 5. ", true, 5.0},
        {"+1e3", true, 1000.0}, {"nan", false, 0}, {"inf", false, 0}, {"-infinity", false, 0},
        {"0x10", false, 0}, {"1e", false, 0}, {"", false, 0}, {"-", false, 0}, {"1.2.3", false, 0},
        {"1,5", false, 0}, {"1e999", false, 0},
    };
    for (const num& n : nums) {
        double v = -1;
        EXPECT_EQ(parse_decimal(n.text, v), n.ok) << n.text;
        if (n.ok) {
            EXPECT_EQ(v, n.value) << n.text;
        }
    }
    struct when { const char* text; bool ok; int year; int yday; double seconds; };
    // The date may be given as month and day or as day of the year, and the Z may be left out; a
    // date alone means midnight. 19:46:43.980096 is 68400 + 2760 + 43.980096 = 71203.980096 s.
    // Refused are 29 February outside a leap year, month 13, hour 24, a time without seconds and
    // the year 1850.
    const when whens[] = {
        {"2006-06-25T19:46:43.980096", true, 2006, 176, 71203.980096},
        {"2006-176T19:46:43.980096Z", true, 2006, 176, 71203.980096},
        {"2024-02-29", true, 2024, 60, 0.0},
        {"2023-02-29T00:00:00", false, 0, 0, 0},
        {"2023-13-01T00:00:00", false, 0, 0, 0},
        {"2023-01-01T24:00:00", false, 0, 0, 0},
        {"2023-01-01T12:00", false, 0, 0, 0},
        {"1850-01-01T00:00:00", false, 0, 0, 0},
    };
    for (const when& w : whens) {
        utc_epoch e;
        EXPECT_EQ(parse_iso_epoch(w.text, e), w.ok) << w.text;
        if (!w.ok) continue;
        EXPECT_EQ(e.day, days_to_new_year(w.year) + w.yday - 1) << w.text;
        EXPECT_NEAR(e.frac * 86400.0, w.seconds, 1e-6) << w.text;
    }
}

TEST(eleven, reference_vector) {
    // The name holds a comma inside quotes, so splitting the row at every comma would shift all
    // the fields after it.
    const std::string text =
        "sat,name,epoch,lm0,lm1,lm2,lonc,lonc1,lons,lons1,latc,latc1,lats,lats1\n"
        "4521,\"GEO, test\",2023-12-04T00:00:00Z,302.0058,-0.0096,-0.000629,0.0297,-0.0004,-0.0194,0.0007,"
        "0.0378,-0.0018,-0.0011,0.0015\n";
    const outcome<element_file> f = read_elements(text, "e.csv");
    const satellite& s = only(f);
    EXPECT_EQ(s.catalogue, 4521);
    EXPECT_EQ(s.name, "GEO, test");
    const auto& p = std::get<eleven_params>(s.elements);
    struct row { double hours, lon, lat, radius; };
    // At hour 0 the longitude is lm0 plus lonc, 302.0058 + 0.0297 = 302.0355, and the latitude is
    // latc, 0.0378. The row at 170 hours brings in the terms that grow or swing with time; its NAN
    // marks that no radius is compared there.
    for (const row& r : {row{0.0, 302.0355, 0.0378, 42172.456}, row{170.0, 301.9191, 0.0257, NAN}}) {
        const eleven_fix f = eleven_at(p, r.hours / 24.0);
        EXPECT_NEAR(f.lon_deg, r.lon, 1e-4) << r.hours;
        EXPECT_NEAR(f.lat_deg, r.lat, 1e-4) << r.hours;
        if (!std::isnan(r.radius)) {
            EXPECT_NEAR(f.radius_km, r.radius, 1e-3);
        }
    }
    // The earth-fixed vector agrees with the angles.
    const satellite_fix fix = position_at(orbit_of(s), epoch_of(s));
    ASSERT_TRUE(fix.ok());
    // atan2 gives -180 to 180 degrees, so this satellite comes out near -57.9645; adding 360
    // brings it to the 302.0355 east of the element file.
    EXPECT_NEAR(std::atan2(fix.r[1], fix.r[0]) * 180.0 / M_PI + 360.0, 302.0355, 1e-4);
    EXPECT_NEAR(std::hypot(fix.r[0], fix.r[1], fix.r[2]), 42172.456, 1e-3);
}

// The earth-fixed position is the TEME one turned by the Greenwich mean
// sidereal time of 1982 (ERFA's, taken here on its own), near the earth
// and in deep space, at instants from the elements' epoch to decades on
// and on both sides of midnight.
TEST(position, earth_fixed_is_teme_turned_by_sidereal_time) {
    for (const std::string* text : {&delta_tle, &xm3_tle}) {
        const satellite_orbit o = orbit_of(only(read_elements(*text, "s.tle")));
        const auto& m = std::get<sgp4_model>(o.model);
        for (const double days : {0.0, 0.37, 1.4999, 1.5001, 30.25, 3652.5, 15000.9}) {
            const double t = o.epoch + days * 86400.0;
            const satellite_fix f = position_at(o, t);
            // The model counts minutes from the epoch, 1440 to the day, while position_at takes an
            // absolute time in seconds. Both must arrive at the same instant.
            const sgp4_state st = sgp4_at(m, days * 1440.0);
            // Where the model itself ends in an error, as it may decades from the epoch,
            // position_at has to report a failure too and not give out a position.
            if (st.error != sgp4_error::none) {
                EXPECT_FALSE(f.ok()) << days;
                continue;
            }
            ASSERT_TRUE(f.ok()) << days;
            // Julian date 2440587.5 is the start of 1970, from which the seconds count. The whole
            // days and the fraction are passed apart, since in a single double the large day
            // number would take digits away from the time of day.
            const double whole = std::floor(t / 86400.0);
            const double g = eraGmst82(2440587.5 + whole, t / 86400.0 - whole);
            const double c = std::cos(g), sn = std::sin(g);
            // Turns the axes by the sidereal angle g about the pole, which leaves z alone. With g
            // at 90 degrees a satellite on the TEME y axis lands on the earth-fixed x axis, the
            // meridian of Greenwich.
            const double want[3] = {c * st.r[0] + sn * st.r[1], -sn * st.r[0] + c * st.r[1], st.r[2]};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(f.r[static_cast<std::size_t>(i)], want[i], 1e-6) << days << " days, axis " << i;
        }
    }
}

// A geostationary satellite stays over one longitude through the day: the
// earth's rotation is taken out with the right sign and rate.
TEST(position, geostationary_longitude) {
    const outcome<element_file> file = read_elements(xm3_tle, "g.tle");
    const satellite& s = only(file);
    const satellite_orbit o = orbit_of(s);
    sgp4_carry carry;
    double first = 0.0;
    // The earth turns about 45 degrees in each step of 3 hours. Left out, that rotation would show
    // as a drift of 45 degrees a step, and with the wrong sign as 90, far beyond the 0.05 allowed.
    for (int h = 0; h <= 24; h += 3) {
        const satellite_fix f = position_at(o, o.epoch + h * 3600.0, &carry);
        ASSERT_TRUE(f.ok());
        const double lon = std::atan2(f.r[1], f.r[0]) * 180.0 / M_PI;
        if (h == 0) first = lon;
        EXPECT_NEAR(lon, first, 0.05) << h << " h";
        EXPECT_NEAR(std::hypot(f.r[0], f.r[1], f.r[2]), 42164.0, 30.0);
        EXPECT_NEAR(f.r[2], 0.0, 15.0); // within 0.02 deg of the equator

    }
    // XM-3 was parked near 85 deg west: where the ideal satellite of that
    // longitude (positive west) is.
    EXPECT_NEAR(first, -85.2, 0.5);
    // The fixed point takes its longitude positive to the west, while atan2 on the earth-fixed
    // vector counts positive to the east, so 85.2 here must come out near -85.2.
    const satellite_fix ideal = position_at(orbit_of(fixed_point{85.2}), o.epoch);
    EXPECT_NEAR(std::atan2(ideal.r[1], ideal.r[0]) * 180.0 / M_PI, first, 0.5);
}
