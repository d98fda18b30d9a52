// The 11-parameter ephemeris of geostationary satellites (INTELSAT IESS-412;
// the form ITU-R S.1525 uses): the satellite's earth-fixed longitude,
// latitude and radius as functions of the time since the parameters' epoch.
//
// With t in days and W = LM1 + 360.98564 deg/day, w = W t, K = pi/360:
//   longitude = LM0 + LM1 t + LM2 t^2 + (LONC + LONC1 t) cos w + (LONS + LONS1 t) sin w
//               + K [ (LATC^2 - LATS^2)/2 sin 2w - LATC LATS cos 2w ]
//   latitude  = (LATC + LATC1 t) cos w + (LATS + LATS1 t) sin w
//   radius    = 42164.57 km (1 - 2 LM1 / (3 (W - LM1))) (1 + K LONC sin w - K LONS cos w)
// Longitude and latitude are geocentric, degrees (east, north).
#pragma once

#include "orbit/elements.h"
#include "orbit/field.h"

#include <string>
#include <string_view>
#include <vector>

namespace orbit {

struct eleven_fix {
    double lon_deg;   // east, [0, 360)
    double lat_deg;   // north
    double radius_km;
};

// Where the satellite is t_days after the parameters' epoch.
eleven_fix eleven_at(const eleven_params& p, double t_days);

// The header row of an 11-parameter CSV file (compared without regard to
// case or blanks around the names).
inline constexpr const char* eleven_header = "sat,name,epoch,lm0,lm1,lm2,lonc,lonc1,lons,lons1,latc,latc1,lats,lats1";

// Whether the fields of a header row are that header.
bool is_eleven_header(const std::vector<std::string>& fields);

// A satellite from one row of such a file (its fields in header order).
// `sat` is the catalogue number; `epoch` ISO 8601 UTC. Refused on the
// first field that is wrong.
from_fields<satellite> satellite_from_eleven(const std::vector<std::string>& row, int line);

} // namespace orbit
