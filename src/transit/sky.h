// What the transit searches share: a dish's place and local frame on the
// rotating earth, the sun as a search follows it, and the bound on how long
// no transit can be under way at a dish.
#pragma once

#include "astro/ephem.h"
#include "outage/season.h"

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

// One instant seen from a dish, as the bound takes it: radians and km.
struct dish_sky {
    double sep = 0.0;       // of the sun's centre from the satellite
    double elev = 0.0;      // the satellite's elevation
    double sun_elev = 0.0;
    double range = 0.0;     // of the satellite
};

// How long from that instant no transit can be under way at the dish,
// seconds, at least, for half a beam and a mask (radians) and a bound on
// the satellite's speed on the rotating earth (km/s). Where a transit
// needs the satellite's direction within a cone about the dish (the sun's
// direction widened by the outage angle; the sky above the mask), a
// satellite A radians outside it is rho sin A km from it (rho, its range,
// beyond a right angle), and needs at least that over v seconds to get
// there; the sun's cone turns at most at sun_turn_rate. A transit needs
// the separation within the outage angle, the satellite above the mask
// and the sun's centre above the horizon and the mask: the time is the
// largest of the three times.
double transit_free_time(const dish_sky& s, double half_beam, double mask, double speed_km_s);

// Its terms, each a time no transit can begin within on its own: the
// sun's, from its elevation alone; the satellite's elevation's, from that
// and the range.
double sun_free_time(double sun_elev, double mask);
double elevation_free_time(double elev, double range, double mask, double speed_km_s);
