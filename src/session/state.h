// The state of one interactive run: the inputs the user has given so far.
// The results are computed from them afresh whenever they are wanted
// (outage/predict, query_of). Everything starts at zero; 0.0 means "not
// set" for sat_lng, ant_lat, ant_lng and size.
#pragma once

#include "base/model_kind.h"

#include <cstdint>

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
    char start_date[25] = {};// MM/DD/YYYY, empty while no season is chosen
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
    // The station's time zone: an IANA name, or empty for the fixed utc
    char zone[40] = {};

    // Kept by the season dialog from call to call
    int yr = 0;
};
