# Propagates element sets with Python's sgp4 package, run as an independent
# reference for the orbit tests. Each input line: epoch (days since
# 1949-12-31 00:00 UTC), bstar, eccentricity, argument of perigee,
# inclination, mean anomaly, mean motion (rad/min), node, then the minutes
# to propagate to. Each output line: error code and TEME r (km), v (km/s)
# for every minute, in order (zeros after an error code).
import sys
from sgp4.api import Satrec, WGS72

for line in sys.stdin:
    f = [float(x) for x in line.split()]
    s = Satrec()
    s.sgp4init(WGS72, 'i', 1, f[0], f[1], 0.0, 0.0, f[2], f[3], f[4], f[5], f[6], f[7])
    out = []
    for t in f[8:]:
        e, r, v = s.sgp4_tsince(t)
        if e:
            r = v = (0.0, 0.0, 0.0)
        out.append("%d %.17g %.17g %.17g %.17g %.17g %.17g" % ((e,) + tuple(r) + tuple(v)))
    print(" ".join(out))
