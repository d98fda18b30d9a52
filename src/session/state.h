// The state of one interactive run: the inputs the user has given so far.
// The results are computed from them afresh whenever they are wanted
// (outage/predict, query_of). Everything starts at zero; 0 is a longitude
// or latitude like any other, so those three and the dish size carry a mark
// of their own that says they were given (a size not given stays 0.0).
#pragma once

#include "input/model_kind.h"
#include "input/pointing_kind.h"
#include "input/season_half.h"
#include "orbit/elements.h"
#include "orbit/reader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct date_rec {
    std::int16_t year = 0;   // the full year
    std::uint8_t day = 0;    // 1 to 31
    std::uint8_t month = 0;  // 1 to 12
};

struct state {
    // Inputs
    double sat_lng = 0.0;    // satellite longitude, degrees, positive west
    double ant_lat = 0.0;    // antenna latitude, degrees, positive north
    double ant_lng = 0.0;    // antenna longitude, degrees, positive west
    double utc = 0.0;        // UTC minus local time, hours (no unset value)
    double size = 0.0;       // dish diameter, metres
    bool has_sat_lng = false, has_lat = false, has_lng = false, has_size = false;   // given
    std::string sat_name;    // the satellite's name, UTF-8, as typed
    std::string location;    // the antenna's location, UTF-8, as typed
    // The season chosen, of season_year; none while none is.
    season_half season = season_half::none;
    int season_year = 0;
    date_rec today;

    // The model and the receive chain
    model_kind model = model_kind::classic;
    double freq = 4.0;       // receive (downlink) frequency, GHz, 1 to 60
    double beam_k = 70.0;    // beamwidth factor: hpbw = k * wavelength / size, 50 to 80
    double height = 0.0;     // antenna height above the WGS84 ellipsoid, metres
    // The sun's noise: windows by degradation when threshold is above 0
    double tsys = 130.0;     // clear-sky system noise temperature, K
    double feed_loss = 0.0;  // dB
    double threshold = 0.0;  // dB of degradation that makes an outage; 0 for the geometric rule
    double sun_temp = 0.0;   // the sun's brightness temperature, K; 0 for the quiet sun of freq
    // The station's time zone: an IANA name as the database spells it (at
    // most zone_name_max bytes), or empty for the fixed utc
    std::string zone;
    // The satellite's published orbit (--elements), which takes the place of
    // the ideal satellite at sat_lng and implies the precise model; none
    // without it. The pointing of the dish on it.
    std::optional<orbit::satellite> elements;
    pointing_kind pointing = pointing_kind::track;
    // The whole element file the satellite came from, for the satellite
    // dialog to choose another of its satellites; none without --elements.
    std::shared_ptr<const orbit::element_file> element_file;
    // The elevation mask of a moving satellite's transits, degrees.
    double min_elevation = 5.0;
    // The table shows a moving satellite's transits, not a season's days.
    bool transit_screen = false;

    // Kept by the season dialog from call to call
    int yr = 0;
};
