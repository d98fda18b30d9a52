#pragma once

// A typed angle, in decimal degrees, DDDMM.m or DDDMMSS.s, as decimal
// degrees; 0.0 when it fits none of them.
double decdeg(double l);
