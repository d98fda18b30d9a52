#pragma once

// Look angles from an antenna to a geostationary satellite (degrees, longitudes
// positive west). data: 1 elevation, 2 azimuth, 3 slant range (km),
// 4 declination, 5 local hour angle (degrees, positive west); 0.0 otherwise.
double sat_stats(double ant_lat, double ant_lng, double sat_lng, int data);

// All five results at once, as sat_stats computes them (degrees and km);
// all 0.0 when an argument is not finite.
struct sat_look {
    double elev, azimuth, slant_r, dec, lha;
};
sat_look sat_pointing(double ant_lat, double ant_lng, double sat_lng);
