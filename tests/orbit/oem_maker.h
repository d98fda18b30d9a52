// Ephemerides made from the program's own SGP4: the states of a two-line
// set at even steps, written as an operator would write them (KVN or XML)
// in one of the frames and time systems the reader takes.
#pragma once

#include "math/constants.h"
#include "orbit/position.h"
#include "orbit/reader.h"

#include <erfa.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace oem_test {

struct made_oem {
    std::string tle;                  // two lines
    double from = 0.0, step = 60.0;   // UTC seconds
    int count = 0;
    std::string frame = "TEME";       // TEME, EME2000 or ITRF
    std::string time_system = "UTC";  // UTC, TAI, TT or GPS
    std::string interpolation = "LAGRANGE";
    int degree = 7;
    bool xml = false;
    std::string id = "28626", name = "XM-3";
};

// The satellite of a two-line set.
inline orbit::satellite tle_satellite(const std::string& tle)
{
    const orbit::element_file f = orbit::read_elements(tle, "t.tle").take();
    return f.satellites.at(0);
}

// The IAU 2006/2000A celestial-to-intermediate matrix at UTC instant t.
inline void c2i_exact(double t, double m[3][3])
{
    const double days = std::floor(t / day_s);
    double tai1, tai2, tt1, tt2;
    eraUtctai(unix_jd + days, (t - days * day_s) / day_s, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    eraC2i06a(tt1, tt2, m);
}

inline void c2i_near(double t, double m[3][3])
{
    constexpr double step = 1800.0;
    const double k = std::floor(t / step) * step, u = (t - k) / step;
    thread_local double node = NAN, a[3][3], b[3][3];
    if (k != node) {
        if (k == node + step)
            std::copy(&b[0][0], &b[0][0] + 9, &a[0][0]);
        else
            c2i_exact(k, a);
        c2i_exact(k + step, b);
        node = k;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = a[i][j] + u * (b[i][j] - a[i][j]);
}

// The state of the elements at t in the frame asked for.
inline void state_in(const orbit::sgp4_model& m, double epoch, double t, const std::string& frame, orbit::vec3& r,
                     orbit::vec3& v, orbit::sgp4_carry* carry = nullptr)
{
    // The velocity is the rate of the positions themselves: SGP4's own is
    // not quite that (its short-period terms), as an operator's would be.
    const orbit::sgp4_state a = orbit::sgp4_at(m, (t - 0.5 - epoch) / 60.0, carry);
    const orbit::sgp4_state s = orbit::sgp4_at(m, (t - epoch) / 60.0, carry);
    const orbit::sgp4_state b = orbit::sgp4_at(m, (t + 0.5 - epoch) / 60.0, carry);
    r = s.r;
    for (int i = 0; i < 3; ++i) v[std::size_t(i)] = b.r[std::size_t(i)] - a.r[std::size_t(i)];
    if (frame == "TEME") return;
    const double days = std::floor(t / day_s);
    const double g = eraGmst82(unix_jd + days, (t - days * day_s) / day_s);
    const double w = 2.0 * pi * 1.00273781191135448 / day_s;
    const auto turn = [](double a, const orbit::vec3& x) {
        return orbit::vec3{std::cos(a) * x[0] + std::sin(a) * x[1], -std::sin(a) * x[0] + std::cos(a) * x[1], x[2]};
    };
    orbit::vec3 rf = turn(g, r), vf = turn(g, v);
    vf = {vf[0] + w * rf[1], vf[1] - w * rf[0], vf[2]};
    if (frame == "ITRF") {
        r = rf;
        v = vf;
        return;
    }
    // Back to the celestial frame: through the earth rotation angle and the
    // celestial-to-intermediate matrix, this one from nodes half an hour
    // apart (a straight line between them is off by far less than a
    // millimetre).
    double c2i[3][3];
    c2i_near(t, c2i);
    const double era = eraEra00(unix_jd + days, (t - days * day_s) / day_s);
    const orbit::vec3 vi0{vf[0] - w * rf[1], vf[1] + w * rf[0], vf[2]};
    const orbit::vec3 ri = turn(-era, rf), vi = turn(-era, vi0);
    for (int i = 0; i < 3; ++i) {
        r[std::size_t(i)] = c2i[0][i] * ri[0] + c2i[1][i] * ri[1] + c2i[2][i] * ri[2];
        v[std::size_t(i)] = c2i[0][i] * vi[0] + c2i[1][i] * vi[1] + c2i[2][i] * vi[2];
    }
}

// An instant as the file's time system writes it.
inline std::string epoch_text(double utc, const std::string& ts)
{
    // TAI - UTC: 33 s from 2006 to 2008, 37 s since 2017; TT is TAI +
    // 32.184 s, GPS TAI - 19 s.
    const double leap = utc < (double(orbit::days_to_new_year(2009)) * day_s) ? 33.0 : 37.0;
    const double shift = ts == "TAI" ? leap : ts == "TT" ? leap + 32.184 : ts == "GPS" ? leap - 19.0 : 0.0;
    const double t = utc + shift;
    const double days = std::floor(t / day_s);
    int y, mo, d, hmsf[4];
    eraD2dtf("TAI", 6, unix_jd + days, (t - days * day_s) / day_s, &y, &mo, &d, hmsf);
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", y, mo, d, hmsf[0], hmsf[1], hmsf[2], hmsf[3]);
    return out;
}

inline std::string make_oem(const made_oem& o)
{
    const orbit::satellite sat = tle_satellite(o.tle);
    const orbit::sgp4_model m = orbit::sgp4_init(orbit::to_sgp4(std::get<orbit::mean_elements>(sat.elements)));
    const double epoch = orbit::epoch_of(sat);
    const std::string start = epoch_text(o.from, o.time_system);
    const std::string stop = epoch_text(o.from + o.step * (o.count - 1), o.time_system);
    std::string s;
    char line[256];
    orbit::sgp4_carry carry;
    if (!o.xml) {
        s = "CCSDS_OEM_VERS = 2.0\nCOMMENT made for a test\nCREATION_DATE = 2027-01-01T00:00:00\nORIGINATOR = TEST\n\n"
            "META_START\nOBJECT_NAME = " + o.name + "\nOBJECT_ID = " + o.id + "\nCENTER_NAME = EARTH\nREF_FRAME = " +
            o.frame + "\nTIME_SYSTEM = " + o.time_system + "\nSTART_TIME = " + start + "\nSTOP_TIME = " + stop +
            "\nINTERPOLATION = " + o.interpolation + "\nINTERPOLATION_DEGREE = " + std::to_string(o.degree) +
            "\nMETA_STOP\n\n";
    } else {
        s = "<?xml version=\"1.0\"?>\n<oem id=\"CCSDS_OEM_VERS\" version=\"2.0\">\n<header><ORIGINATOR>TEST</ORIGINATOR>"
            "</header>\n<body><segment><metadata><OBJECT_NAME>" + o.name + "</OBJECT_NAME><OBJECT_ID>" + o.id +
            "</OBJECT_ID><CENTER_NAME>EARTH</CENTER_NAME><REF_FRAME>" + o.frame + "</REF_FRAME><TIME_SYSTEM>" +
            o.time_system + "</TIME_SYSTEM><START_TIME>" + start + "</START_TIME><STOP_TIME>" + stop +
            "</STOP_TIME><INTERPOLATION>" + o.interpolation + "</INTERPOLATION><INTERPOLATION_DEGREE>" +
            std::to_string(o.degree) + "</INTERPOLATION_DEGREE></metadata>\n<data>\n";
    }
    for (int i = 0; i < o.count; ++i) {
        const double t = o.from + o.step * i;
        orbit::vec3 r, v;
        state_in(m, epoch, t, o.frame, r, v, &carry);
        const std::string e = epoch_text(t, o.time_system);
        if (!o.xml)
            std::snprintf(line, sizeof line, "%s %.6f %.6f %.6f %.9f %.9f %.9f\n", e.c_str(), r[0], r[1], r[2], v[0],
                          v[1], v[2]);
        else
            std::snprintf(line, sizeof line,
                          "<stateVector><EPOCH>%s</EPOCH><X>%.6f</X><Y>%.6f</Y><Z>%.6f</Z><X_DOT>%.9f</X_DOT>"
                          "<Y_DOT>%.9f</Y_DOT><Z_DOT>%.9f</Z_DOT></stateVector>\n",
                          e.c_str(), r[0], r[1], r[2], v[0], v[1], v[2]);
        s += line;
    }
    if (o.xml) s += "</data></segment></body></oem>\n";
    return s;
}

// Two-line sets: a station-kept geostationary satellite and a low orbit.
inline const std::string geo_tle =
    "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190\n"
    "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891\n";
inline const std::string leo_tle =
    "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985\n"
    "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774\n";

} // namespace oem_test
