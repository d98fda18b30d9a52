// Two-line element sets: the fixed columns of the two lines.
//
// Line 1: catalogue number (columns 3-7, the first may be a letter: A = 10
// ... Z = 33 without I and O), classification (8), international
// designator (10-17), epoch year (19-20: 57-99 are 19xx, 00-56 20xx) and
// day of year with fraction (21-32), ndot/2 (34-43), nddot/6 (45-52) and
// B* (54-61) in the assumed-point form " 12345-5" = 0.12345e-5, ephemeris
// type (63), element set number (65-68), checksum (69). Line 2: catalogue
// number (3-7), inclination (9-16), node (18-25), eccentricity with an
// assumed leading point (27-33), argument of perigee (35-42), mean anomaly
// (44-51), mean motion (53-63), revolution number (64-68), checksum (69).
#pragma once

#include "orbit/elements.h"
#include "orbit/field.h"

#include <string>
#include <string_view>

namespace orbit {

// The checksum a line should carry: the digits of columns 1-68 added, each
// '-' counting 1, modulo 10.
int tle_checksum(std::string_view line);

// Reads the fields of the two lines (columns 1 to 69; anything after is
// not looked at) into a satellite's catalogue number and mean elements,
// without a name or a line. The checksums are not checked here. Refused on
// the first field that is wrong (`why.line` 0 or 1: which of the lines).
from_fields<satellite> read_tle_fields(std::string_view line1, std::string_view line2);

// Checks the length and checksum of both lines and then reads them as
// above.
from_fields<satellite> read_tle(std::string_view line1, std::string_view line2);

// A catalogue number written in five characters, alpha-5 letters
// included; -1 when it is not one.
int read_catalogue(std::string_view five);

} // namespace orbit
