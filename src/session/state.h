// The state of one interactive run: the inputs the user has given so far,
// as one typed value of the prediction's inputs (input/inputs.h, read by
// every door alike), and what only the screen needs besides. The results
// are computed from them afresh whenever they are wanted (outage/predict,
// query_of). An input not given is no value: 0 is a longitude or latitude
// like any other.
#pragma once

#include "input/inputs.h"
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
    // The inputs given: the satellite, the dish and its clock (utc or
    // zone), the season chosen (none while none is), the model and the
    // receive chain, the sun's noise, the pointing and the elevation mask.
    prediction_inputs given;
    date_rec today;

    // The satellite's published orbit (--elements), which takes the place of
    // the ideal satellite at the longitude and implies the precise model;
    // none without it.
    std::optional<orbit::satellite> elements;
    // The whole element file the satellite came from, for the satellite
    // dialog to choose another of its satellites; none without --elements.
    std::shared_ptr<const orbit::element_file> element_file;
    // The table shows a moving satellite's transits, not a season's days.
    bool transit_screen = false;

    // Kept by the season dialog from call to call
    int yr = 0;

    // What the screen computes with: each input given, or where it is not,
    // what stands for it (0 for a number not given, the table's default for
    // one that has a default).
    double sat_lng() const { return given.satellite.longitude.value_or(0.0); }   // degrees, positive west
    double ant_lat() const { return given.dish.lat.value_or(0.0); }              // degrees, positive north
    double ant_lng() const { return given.dish.lng.value_or(0.0); }              // degrees, positive west
    double size() const { return given.dish.size.value_or(0.0); }                // metres
    double utc() const { return given.dish.utc.value_or(0.0); }                  // UTC minus local time, hours
    model_kind model() const { return given.model.model.value_or(model_kind::classic); }
    double freq() const { return given.model.ghz(); }                            // GHz
    double tsys() const { return given.noise.tsys_k(); }
    double feed_loss() const { return given.noise.feed_loss_db(); }
    double threshold() const { return given.noise.threshold_db(); }              // 0: the geometric rule
    double sun_temp() const { return given.noise.sun_temp_k(); }                 // 0: the quiet sun
    pointing_kind pointing() const { return given.dish.pointing_or_track(); }
    double min_elevation() const { return given.dish.mask(); }                   // degrees
};
