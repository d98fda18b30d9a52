// The time zone a text names, as the table of inputs reads a zone: for an
// entry that holds a zone or hours (the antenna dialog's).
#pragma once

#include "status/outcome.h"

#include <string>
#include <string_view>

// The time zone a text names (blanks around it dropped) as the database
// spells it; refused, saying why, when the database has no such zone or
// its name is longer than zone_name_max.
outcome<std::string> zone_of(std::string_view text);
