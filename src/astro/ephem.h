// The sun on a real ephemeris, and the places of an antenna and a
// geostationary satellite on the rotating earth, for the precise model.
// Instants are UTC seconds since 1970-01-01 (POSIX days of 86400 s);
// vectors are in km; angles in radians unless named _deg.
#pragma once

// TT minus UTC at a UTC instant, seconds: TAI - UTC from ERFA's leap-second
// table (eraDat) plus 32.184 s. Before 1960, where UTC has no table, the
// value of 1960-01-01; past the end of the table, its last value.
double tt_minus_utc(double utc_s);

// The earth's heliocentric position (au) and velocity (au/day), and its
// barycentric velocity (au/day), at a TT instant: ERFA eraEpv00
// (VSOP2000-based, good to a few km).
struct earth_state {
    double p[3], v[3], vb[3];
};
earth_state earth_at(double utc_s);

// eraEpv00 is the costly part of the sun; a season asks for many instants
// within a few weeks. A Chebyshev fit of the earth's state over [from, to]
// (UTC seconds), made from n evaluations of eraEpv00, answers within that
// span to far below a milliarcsecond for spans of a few weeks and n of 6
// or more (the orbit is smooth); outside the span it asks eraEpv00 itself.
class earth_fit {
public:
    static constexpr int max_nodes = 16;
    earth_fit(double from, double to, int n);
    earth_state at(double utc_s) const;

private:
    double from_, to_;
    int n_;
    double coef_[9][max_nodes];
};

// The sun's apparent direction at a UTC instant, held for a short while:
// its unit vector on the true equator and equinox of date (IAU 2000B
// bias-precession-nutation, eraPn00b, after annual aberration, eraAb, of
// the geometric direction of the sun's centre), the change of that vector
// per second, the sun's distance from the earth's centre, and Greenwich
// apparent sidereal time (eraGmst00 with the equation of the equinoxes,
// eraEe00, of the same nutation; UT1 taken as UTC: |UT1 - UTC| < 0.9 s).
// Rotated by the sidereal time of a nearby instant (sun_itrs), it gives
// the sun on the rotating earth to better than 0.1" for an hour either side.
struct sun_fix {
    double t0;          // UTC seconds
    double u[3];        // unit vector, true equator of date
    double rate[3];     // per second
    double dist_km;
    double gast0;       // radians
};
sun_fix sun_fix_at(double utc_s, const earth_fit& fit);

// The sun's geocentric position on the rotating earth (no polar motion) at
// instant t near f.t0, km.
void sun_itrs(const sun_fix& f, double t, double out[3]);

// The sun's apparent geocentric declination, degrees, of a fix.
double sun_fix_dec_deg(const sun_fix& f, double t);

// The sun's apparent semi-diameter, degrees: 959.63" at 1 au, over the
// distance (IAU solar radius 696000 km seen from 1 au).
double sun_radius_deg(double dist_km);

// A low-precision apparent declination of the sun at a UTC instant, degrees,
// good to about 0.01 deg from 1950 to 2050 (the Astronomical Almanac's
// formula). For searches only.
double rough_sun_dec_deg(double utc_s);
