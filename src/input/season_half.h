// Which of a year's two passes of the sun across the equatorial plane a
// season is: the March one (spring) or the September one (fall); none while
// no season is chosen.
#pragma once

#include <string_view>

enum class season_half : unsigned char { none, spring, fall };

// The half that the input table's season text names ("S" or "F", as
// read_input gives it); none for any other text.
constexpr season_half season_of(std::string_view text)
{
    return text == "S" ? season_half::spring : text == "F" ? season_half::fall : season_half::none;
}

// The letter that names a half in the input table's text: 'S' or 'F'; '-'
// for none.
constexpr char season_letter(season_half h)
{
    return h == season_half::spring ? 'S' : h == season_half::fall ? 'F' : '-';
}
