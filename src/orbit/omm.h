// CCSDS Orbit Mean-Elements Messages (OMM, CCSDS 502.0-B) in their three
// spellings: CSV with a header row, XML (<omm> ... <meanElements>,
// <tleParameters>) and JSON (one flat object or an array of them, as
// CelesTrak and Space-Track publish). Each message becomes a list of named
// fields, and the fields become a satellite.
#pragma once

#include "orbit/elements.h"
#include "orbit/field.h"
#include "orbit/tle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orbit {

struct omm_field {
    std::string key;   // as written; compared without regard to case
    std::string value; // the text (JSON numbers as written)
    int line = 0;
};

struct omm_record {
    int line = 0;                 // where the message starts
    std::vector<omm_field> fields;
    std::string broken;           // why the message cannot be read, when it cannot
    int broken_line = 0;
};

// The messages of a file, or the refusal of the file as a whole.
using omm_records = at_line<std::vector<omm_record>>;

// With a sink, each message is handed to it as soon as it is read and
// none is kept in `records`, so that a big file is read in little more
// memory than its text; an error may then come after some messages.
using omm_sink = std::function<void(omm_record&&)>;

omm_records omm_from_csv(std::string_view text, const omm_sink& sink = {});
omm_records omm_from_xml(std::string_view text);
omm_records omm_from_json(std::string_view text, const omm_sink& sink = {});

// A satellite from one message's fields. Required: EPOCH, MEAN_MOTION,
// ECCENTRICITY, INCLINATION, RA_OF_ASC_NODE, ARG_OF_PERICENTER,
// MEAN_ANOMALY; the rest default to 0 (U for CLASSIFICATION_TYPE, an empty
// name). Metadata, when given, must be CENTER_NAME EARTH, REF_FRAME TEME,
// TIME_SYSTEM UTC and MEAN_ELEMENT_THEORY SGP4; left out, those are
// assumed. Unknown keys are ignored; a key read here given twice is refused.
// The refusal's why.line is the file's line.
from_fields<satellite> satellite_from_omm(const omm_record& r);

} // namespace orbit
