// The pointing of a receiving dish at a geostationary satellite, on either
// figure of the earth: the classic model's sphere or the WGS84 ellipsoid.
// Angles are degrees, longitudes positive west, latitudes positive north
// (geodetic on the ellipsoid), distances km, heights metres.
#pragma once

#include "math/constants.h"

// A figure of the earth and the geostationary orbit that goes with it.
struct earth_figure {
    double radius_km;    // equatorial radius
    double flattening;   // 0 for a sphere
    double geo_km;       // the orbit's radius, from the earth's centre
};
constexpr earth_figure classic_sphere{classic_earth_km, 0.0, classic_geo_km};
constexpr earth_figure wgs84{wgs84_radius_km, wgs84_flattening, geo_radius_km};

// A point `height_m` above the figure at (lat, lng), and the satellite over
// sat_lng, on the rotating earth: x towards longitude 0 on the equator, y
// towards 90 E, z towards the north pole, km.
void station_position(const earth_figure& fig, double lat, double lng, double height_m, double out[3]);
void satellite_position(const earth_figure& fig, double sat_lng, double out[3]);

// The look from the antenna to the satellite.
struct sat_look {
    double elev;      // elevation above the horizon (the figure's tangent plane), degrees
    double azimuth;   // degrees clockwise from north, 0 up to 360
    double slant_r;   // km
    double dec;       // declination of the pointing direction, degrees
    double lha;       // its local hour angle, degrees, negative east of the meridian, positive west
};

// The one pointing routine: the look from an antenna at (ant_lat, ant_lng),
// height_m above the figure, to the satellite over sat_lng. All 0.0 when an
// argument is not finite. On the meridian lha is 0 to rounding and never
// negative; a satellite below the horizon has a negative elevation.
// Source: the topocentric vector from the antenna to the satellite, taken
// on the local east, north and up of the figure (the geodetic normal),
// e.g. Pratt, T. & Bostian, C.W., "Satellite Communications", Wiley, ch. 2,
// and the Explanatory Supplement to the Astronomical Almanac (3rd ed.,
// 2012), ch. 7 (horizon and equatorial coordinates).
sat_look sat_pointing(const earth_figure& fig, double ant_lat, double ant_lng, double height_m, double sat_lng);

// The classic model's look angles, one at a time: data 1 elevation,
// 2 azimuth, 3 slant range, 4 declination, 5 local hour angle (as
// sat_pointing on the classic sphere, at height 0); 0.0 otherwise.
double sat_stats(double ant_lat, double ant_lng, double sat_lng, int data);
