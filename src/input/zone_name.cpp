/*
 * Reads a zone as the tz input, passing on the table's refusal.
 */
#include "input/zone_name.h"

#include "input/input.h"

outcome<std::string> zone_of(std::string_view text)
{
    input_value v = read_input(in::tz, text);
    if (!v.ok())
        return refused(std::move(v.error));
    return std::move(v.text);
}
