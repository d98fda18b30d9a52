// Where a dish on a moving satellite points: after the satellite (track),
// or fixed at the satellite's mean position over the sidereal day from
// 00:00 UTC on 21 March or 22 September of the season's year (mean).
#pragma once

enum class pointing_kind : unsigned char { track, mean };
