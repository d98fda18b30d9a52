// Which of the two models predicts a season: the classic one (a spherical
// earth, the sun's mean motion, a fixed beam) or the precise one (WGS84, the
// sun's apparent place from the ephemeris, the beam of the dish and band).
#pragma once

enum class model_kind : unsigned char { classic, precise };
