// What the transit searches share: a dish's place and local frame on the
// rotating earth, the sun as a search follows it, and the bound on how long
// no transit can be under way at a dish.
#pragma once

#include "astro/ephem.h"
#include "outage/season.h"

#include <cmath>
#include <memory>
#include <optional>

// The turn of the sun's topocentric direction on the rotating earth, at
// most, radians a second: the earth's rotation (7.2921e-5 rad/s) and the
// sun's own motion of about a degree a day, with a little to spare.
inline constexpr double sun_turn_rate = 7.5e-5;
// The sun's apparent semi-diameter is at most 0.2711 degrees (January).
inline constexpr double max_sun_radius_deg = 0.272;
// The sun's fix is renewed this close to any instant that is refined, and
// this far apart while a search only skips: a day from its fix the sun is
// off by some 0.0006 degrees (the change of its rate along the eccentric
// orbit, nutation), well inside the bound's 0.01 degrees kept for it,
// while each fix costs as much as four positions of a low satellite.
inline constexpr double fine_fix_s = 1800.0;
inline constexpr double coarse_fix_s = 24.0 * 3600.0;

// A dish on the rotating earth: its place, km, and its local frame (the
// ellipsoid's normal, east and north).
struct dish_frame {
    double p[3];
    double up[3];
    double east[3], north[3];
};
// lat degrees north, lng degrees WEST, height above the WGS84 ellipsoid.
dish_frame dish_frame_of(double lat, double lng, double height_m);

// The sun for a search: a fit of the earth's orbit over a month at a time,
// and a fix of the apparent sun renewed as the search moves on. The fits
// are the same months for every search, made once for all of them (each
// costs some 0.4 ms, as much as a thousand positions of a satellite) and
// kept for the run: any thread may use them.
class sun_source {
public:
    // The sun on the rotating earth at t, km, from a fix no farther than
    // `within` seconds from t.
    void at(utc_time t, double within, double out[3], double& dist_km);

private:
    void refix(utc_time t);

    std::shared_ptr<const earth_fit> fit_;
    double fit_from_ = 0.0, fit_to_ = 0.0;
    std::optional<sun_fix> fix_;
};

// One instant seen from a dish, as the bound takes it: the sines and
// cosines of its angles (so that the bound needs no inverse functions
// where it skips by the satellite's motion), and km.
struct dish_sky {
    double sep_cos = 1.0, sep_sin = 0.0;   // of the sun's centre from the satellite
    double elev_sin = 0.0, elev_cos = 1.0; // of the satellite's elevation
    double sun_sin = 0.0;                  // of the sun's elevation
    double range = 0.0;                    // of the satellite
};

// What the bound takes from a dish's beam and mask (radians), worked out
// once: the outage angle's largest with what the sun may be off by
// between fixes, the mask, and the lowest the sun may stand, each with
// that slack. For a group of dishes seen from its centre, the most by
// which any of them may see the separation smaller (`sep_less`), the
// satellite higher (`elev_more`) and the sun higher (`sun_more`).
struct sky_limits {
    sky_limits() = default;
    sky_limits(double half_beam, double mask, double sep_less = 0.0, double elev_more = 0.0, double sun_more = 0.0);
    double cone_cos = 1.0, cone_sin = 0.0;
    double mask_cos = 1.0, mask_sin = 0.0;
    double sun_floor = 0.0, sun_floor_sin = 0.0;
};

// How long from that instant no transit can be under way at the dish,
// seconds, at least, for a bound on the satellite's speed on the rotating
// earth (km/s). Where a transit needs the satellite's direction within a
// cone about the dish (the sun's direction widened by the outage angle;
// the sky above the mask), a satellite A radians outside it is rho sin A
// km from it (rho, its range, beyond a right angle), and needs at least
// that over v seconds to get there; the sun's cone turns at most at
// sun_turn_rate. A transit needs the separation within the outage angle,
// the satellite above the mask and the sun's centre above the horizon and
// the mask: the time is the largest of the three times. The terms are
// taken the cheapest first, and a time of `enough` from one is taken
// without the others.
double transit_free_time(const dish_sky& s, const sky_limits& k, double speed_km_s, double enough = INFINITY);
// Its sun's term alone, from the sine of the sun's elevation.
double sun_free_time(double sun_sin, const sky_limits& k);
