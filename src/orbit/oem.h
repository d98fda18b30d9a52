// Orbit Ephemeris Messages (CCSDS OEM), as key = value text (KVN) and as
// XML: one or more segments, each its metadata and its states. Segments of
// one object (the same OBJECT_ID, or OBJECT_NAME when it has none) make one
// satellite, in the order of the file.
//
// Metadata: CENTER_NAME EARTH; REF_FRAME EME2000, GCRF, ICRF, ITRF (any
// realisation: ITRF-93, ITRF2014 ...) or TEME; TIME_SYSTEM UTC, TAI, TT,
// GPS or UT1 (taken as UTC); START_TIME and STOP_TIME; optional
// USEABLE_START_TIME and USEABLE_STOP_TIME (the span positions are given
// for, within the states); INTERPOLATION LAGRANGE, HERMITE or LINEAR and
// INTERPOLATION_DEGREE (left out: Lagrange of degree 7). States: epoch,
// position km, velocity km/s, strictly increasing in time; accelerations
// and covariances are read past.
//
// The satellite's catalogue number is OBJECT_ID when that is one; an
// international designator ("2027-093A") is kept as its designator.
#pragma once

#include "orbit/elements.h"
#include "orbit/field.h"

#include <string>
#include <string_view>
#include <vector>

namespace orbit {

struct oem_object {
    satellite sat;          // line: where its first segment starts
    std::string id;         // OBJECT_ID as written
    std::string broken;     // "FIELD: problem", when one of its segments cannot be read
    int broken_line = 0;
};

// The objects of a file, or the refusal of the file as a whole.
using oem_objects = at_line<std::vector<oem_object>>;

// Whether a text is an OEM: KVN whose first line (past comments) is
// CCSDS_OEM_VERS, or XML whose root element is <oem>.
bool looks_like_oem_kvn(std::string_view text);
bool looks_like_oem_xml(std::string_view text);

oem_objects oem_from_kvn(std::string_view text);
oem_objects oem_from_xml(std::string_view text);

// The most states an interpolation may take (a degree of 15).
inline constexpr int oem_max_degree = 15;

} // namespace orbit
