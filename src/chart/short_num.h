// Numbers as short text for the charts' labels.
#pragma once

#include <string>

// v in fixed notation with up to `prec` decimals (0 to 17), trailing zeros
// and a trailing point dropped: 0.125 and 6 give "0.125", 130.0 gives "130".
std::string short_num(double v, int prec);
