// The numbers the program's geometry, clocks and calendars share, each
// defined once, with where it comes from.
#pragma once

#include <cstdint>
#include <numbers>

// pi, correctly rounded (C++20 <numbers>), and degrees in a radian.
constexpr double pi = std::numbers::pi;
constexpr double deg_per_rad = 180.0 / pi;
constexpr double rad_per_deg = pi / 180.0;

// The length of a day of UTC as POSIX time counts it, seconds: 24 h of
// 60 min of 60 SI seconds (POSIX.1, "Seconds Since the Epoch").
constexpr double day_s = 86400.0;
constexpr std::int64_t day_whole_s = 86400;

// 1970-01-01, the POSIX epoch: its Julian Day Number (the day that begins
// at its noon), and the Julian Date of its midnight (Explanatory Supplement
// to the Astronomical Almanac, 3rd ed., 2012, ch. 15).
constexpr std::int32_t unix_jdn = 2440588;
constexpr double unix_jd = 2440587.5;

// The speed of light, m/s, exact by the definition of the metre (SI
// Brochure, 9th ed., 2019).
constexpr double c_light = 299792458.0;

// WGS84: the equatorial radius, km, and the flattening (NIMA TR8350.2,
// "Department of Defense World Geodetic System 1984", 3rd ed., 2000, ch. 3).
constexpr double wgs84_radius_km = 6378.137;
constexpr double wgs84_flattening = 1.0 / 298.257223563;

// The radius of the geostationary orbit, km: Kepler's third law with the
// earth's GM = 398600.4418 km^3/s^2 (WGS84) and the sidereal day of
// 86164.0905 s, a = (GM T^2 / 4 pi^2)^(1/3).
constexpr double geo_radius_km = 42164.17;

// The classic model's figures, kept as its tables have always been computed
// with: a spherical earth of 6367 km (the mean of WGS84's equatorial and
// polar radii, 6378.137 and 6356.752 km, to the km) and the geostationary
// orbit at 42167 km from its centre (the radius above, as those tables
// round it).
constexpr double classic_earth_km = 6367.0;
constexpr double classic_geo_km = 42167.0;
