#!/usr/bin/python3
"""Reference outage days computed with astropy, apart from Heliotab's own code.

Writes astropy_days.csv beside this script: for a set of stations, one row
for every day of a season that has a window, plus the nearest day without a
window on either side. The precise model's tests read that file; this
script is not run by the test command.

Regenerate (Debian's python3-astropy, no network needed; a few minutes):

    /usr/bin/python3 tests/reference/astropy_days.py
    /usr/bin/python3 tests/reference/astropy_days.py --out /tmp/days.csv

Geometry
    Sun        the apparent place of the sun's centre, astropy's get_sun(t)
               (geocentric, light-time and annual aberration), transformed
               to ITRS at t with its distance.
    Station    EarthLocation.from_geodetic on WGS84, its geocentric ITRS x, y, z.
    Satellite  on the equator at its longitude, 42164.17 km from the
               earth's centre, fixed in ITRS.
    phi(t)     the angle between (sun - station) and (satellite - station).
    hpbw       k * (c / f) / D degrees, c = 299792458 m/s, f in Hz, D in m.
    rho        959.63 arcsec / (the sun's geocentric distance in au), at the
               day's peak.
    alpha      hpbw / 2 + rho, the outage angle.
    Peak       the instant of the least phi of a day's pass; the window is
               where phi <= alpha, its start and end where phi = alpha.

Earth orientation: UT1 is taken as UTC and polar motion as zero. Both are
set by a table of zeros installed as astropy's earth orientation table, so
the figures do not depend on the IERS files astropy bundles, nothing is
downloaded, and times past those files (1960, 2050) are treated alike.
Leap seconds are astropy's own (ERFA's drift rule before 1972; the last
value after the end of its table).

Method, per case: phi is sampled every 60 s from 1 February to 30 April
(spring, S) or from 10 August to 10 November (fall, F); each local minimum
below 15 degrees is a day's pass. Each minimum is refined by golden-section
search to under 0.002 s; each crossing of alpha by bisection, within an hour
either side of the peak, to under 0.001 s. The kept days are every pass with
a window and the nearest pass without one before and after them.

Columns of astropy_days.csv (one row a day, header first):
    case          the case's name
    sat_lng       satellite longitude, degrees, positive west
    lat           antenna geodetic latitude, degrees, positive north
    lng           antenna longitude, degrees, positive west
    height        antenna height above the WGS84 ellipsoid, metres
    size          dish diameter, metres
    freq          receive frequency, GHz
    k             beamwidth factor
    year          the season's year
    season        S (the pass around the March equinox) or F (September)
    peak_utc      the peak, YYYY-MM-DDTHH:MM:SS.ssZ
    start_utc     where the window opens; empty on a day without a window
    end_utc       where it closes; empty on a day without a window
    least_sep_deg phi at the peak, degrees
    sun_dec_deg   the sun's geocentric apparent declination at the peak,
                  on the true equator of date (astropy's CIRS declination),
                  degrees
    alpha_deg     the day's outage angle, degrees
    sun_radius_deg rho at the peak, degrees
"""

import argparse
import csv
import math
import os
import sys
import time as wallclock
import warnings

import numpy as np

import astropy.units as u
from astropy.coordinates import CIRS, ITRS, EarthLocation, get_sun
from astropy.time import Time, TimeDelta
from astropy.utils import iers

import erfa

iers.conf.auto_download = False
iers.conf.iers_degraded_accuracy = "warn"
warnings.filterwarnings("ignore", category=erfa.ErfaWarning)  # "dubious year" past the leap-second table
warnings.filterwarnings("ignore", category=iers.IERSStaleWarning)

C_LIGHT = 299792458.0       # m/s
GEO_RADIUS_M = 42164.17e3   # geostationary orbit radius, from the earth's centre
SUN_RADIUS_ARCSEC = 959.63  # the sun's semi-diameter at 1 au
PASS_LIMIT_DEG = 15.0       # a local minimum of phi below this is a day's pass
STEP_S = 60.0               # coarse sampling step
EDGE_SPAN_S = 3600.0        # start and end are looked for this far from the peak
SPANS = {"S": ("02-01", "05-01"), "F": ("08-10", "11-11")}

# name, sat_lng (W+), lat (N+), lng (W+), height m, size m, freq GHz, k, year, season
CASES = [
    ("pennsylvania_c3m_1992s", 87.0, 41.07, 76.2858, 0.0, 3.0, 4.0, 70.0, 1992, "S"),
    ("london_ku1m_1960s", -28.2, 51.5072, 0.1276, 0.0, 1.0, 11.7, 70.0, 1960, "S"),
    ("tromso_ku2m4_1998f", 0.8, 69.6492, -18.9553, 0.0, 2.4, 11.7, 70.0, 1998, "F"),
    ("mexico_c4m5_k65_1965s", 116.8, 19.4326, 99.1332, 2000.0, 4.5, 3.95, 65.0, 1965, "S"),
    ("honolulu_ku1m_1995s", 180.0, 21.3069, 157.8583, 0.0, 1.0, 12.0, 70.0, 1995, "S"),
    ("santiago_c2m4_2023f", 61.0, -33.4489, 70.6693, 0.0, 2.4, 3.95, 70.0, 2023, "F"),
    ("tokyo_ku1m2_2024f", -128.0, 35.6762, -139.6503, 0.0, 1.2, 12.5, 70.0, 2024, "F"),
    ("wellington_c10m_1969f", -166.0, -41.2865, -174.7762, 0.0, 10.0, 4.0, 70.0, 1969, "F"),
    ("sydney_ku1m8_2050s", -156.0, -33.8688, -151.2093, 0.0, 1.8, 12.25, 70.0, 2050, "S"),
    ("signy_c7m3_2050f", 61.0, -60.7083, 45.5950, 0.0, 7.3, 3.95, 70.0, 2050, "F"),
]


def zero_orientation_table():
    """An earth orientation table with UT1 - UTC and polar motion zero, 1900 to 2101."""
    mjd = np.arange(15020.0, 88100.0, 1.0)
    zero = np.zeros_like(mjd)
    return iers.IERS(
        {
            "MJD": mjd * u.d,
            "UT1_UTC": zero * u.s,
            "PM_x": zero * u.arcsec,
            "PM_y": zero * u.arcsec,
            "dX_2000A": zero * u.arcsec,
            "dY_2000A": zero * u.arcsec,
        }
    )


class station_geometry:
    """The station and the satellite of one case, fixed in ITRS (metres)."""

    def __init__(self, sat_lng, lat, lng, height):
        loc = EarthLocation.from_geodetic(
            lon=-lng * u.deg, lat=lat * u.deg, height=height * u.m, ellipsoid="WGS84"
        )
        self.station = np.array([loc.x.to_value(u.m), loc.y.to_value(u.m), loc.z.to_value(u.m)])
        east = math.radians(-sat_lng)
        self.satellite = np.array([GEO_RADIUS_M * math.cos(east), GEO_RADIUS_M * math.sin(east), 0.0])
        q = self.satellite - self.station
        self.to_sat = q / np.linalg.norm(q)

    def phi(self, t):
        """Separation (degrees) and the sun's distance (au) at the Times t."""
        sun = get_sun(t).transform_to(ITRS(obstime=t))
        xyz = sun.cartesian.xyz.to_value(u.m)  # shape (3, n)
        dist_au = np.sqrt(np.sum(xyz**2, axis=0)) / u.au.to(u.m)
        s = xyz.T - self.station
        cross = np.cross(s, self.to_sat)
        dot = s @ self.to_sat
        return np.degrees(np.arctan2(np.linalg.norm(cross, axis=1), dot)), dist_au


def at(base, seconds):
    """The instants base + seconds (elapsed SI seconds), as one Time array."""
    return base + TimeDelta(np.atleast_1d(np.asarray(seconds, dtype=float)), format="sec")


def sampled(geo, base, seconds, batch=20000):
    out = np.empty(len(seconds))
    for i in range(0, len(seconds), batch):
        out[i:i + batch] = geo.phi(at(base, seconds[i:i + batch]))[0]
    return out


def golden_minimum(geo, base, lo, hi, tol=0.002):
    """Least phi in each bracket [lo, hi] (arrays of seconds), by golden-section search."""
    g = (math.sqrt(5.0) - 1.0) / 2.0
    lo, hi = lo.copy(), hi.copy()
    x1 = hi - g * (hi - lo)
    x2 = lo + g * (hi - lo)
    f1 = geo.phi(at(base, x1))[0]
    f2 = geo.phi(at(base, x2))[0]
    while np.max(hi - lo) > tol:
        left = f1 < f2  # the minimum is in [lo, x2]
        new_hi = np.where(left, x2, hi)
        new_lo = np.where(left, lo, x1)
        keep = np.where(left, x1, x2)
        keep_f = np.where(left, f1, f2)
        probe = np.where(left, new_hi - g * (new_hi - new_lo), new_lo + g * (new_hi - new_lo))
        fp = geo.phi(at(base, probe))[0]
        x1 = np.where(left, probe, keep)
        f1 = np.where(left, fp, keep_f)
        x2 = np.where(left, keep, probe)
        f2 = np.where(left, keep_f, fp)
        lo, hi = new_lo, new_hi
    return (lo + hi) / 2.0


def crossing(geo, base, inside, outside, alpha, tol=0.001):
    """Where phi = alpha between inside (phi <= alpha) and outside (phi > alpha), by bisection."""
    a, b = inside.copy(), outside.copy()
    while np.max(np.abs(b - a)) > tol:
        m = (a + b) / 2.0
        f = geo.phi(at(base, m))[0]
        within = f <= alpha
        a = np.where(within, m, a)
        b = np.where(within, b, m)
    return (a + b) / 2.0


def iso(t):
    """YYYY-MM-DDTHH:MM:SS.ssZ, rounded to the hundredth of a second."""
    return Time(t.utc, precision=2).isot + "Z"


def season_days(case):
    name, sat_lng, lat, lng, height, size, freq, k, year, season = case
    geo = station_geometry(sat_lng, lat, lng, height)
    first, last = SPANS[season]
    base = Time(f"{year}-{first}T00:00:00", scale="utc")
    end = Time(f"{year}-{last}T00:00:00", scale="utc")
    span = (end - base).to_value(u.s)
    grid = np.arange(0.0, span + STEP_S / 2, STEP_S)
    phi = sampled(geo, base, grid)

    i = np.arange(1, len(grid) - 1)
    is_min = (phi[i] < phi[i - 1]) & (phi[i] <= phi[i + 1]) & (phi[i] < PASS_LIMIT_DEG)
    idx = i[is_min]
    peaks = golden_minimum(geo, base, grid[idx - 1], grid[idx + 1])
    least, dist_au = geo.phi(at(base, peaks))
    hpbw = k * (C_LIGHT / (freq * 1e9)) / size
    rho = SUN_RADIUS_ARCSEC / 3600.0 / dist_au
    alpha = hpbw / 2.0 + rho
    window = least <= alpha
    if not window.any():
        raise RuntimeError(f"{name}: no day with a window")
    w = np.flatnonzero(window)
    if len(w) != w[-1] - w[0] + 1:
        raise RuntimeError(f"{name}: days with a window are not consecutive")
    if w[0] == 0 or w[-1] == len(peaks) - 1:
        raise RuntimeError(f"{name}: the season reaches the end of the search span")
    gaps = np.diff(peaks[w[0] - 1:w[-1] + 2])
    if np.any(np.abs(gaps - 86400.0) > 600.0):
        raise RuntimeError(f"{name}: passes are not a day apart: {gaps}")

    keep = np.arange(w[0] - 1, w[-1] + 2)
    pk = peaks[keep]
    al = alpha[keep]
    outside_before = pk - EDGE_SPAN_S
    outside_after = pk + EDGE_SPAN_S
    if np.any(geo.phi(at(base, outside_before))[0] <= al) or np.any(geo.phi(at(base, outside_after))[0] <= al):
        raise RuntimeError(f"{name}: a window longer than the edge search span")
    starts = crossing(geo, base, pk, outside_before, al)
    ends = crossing(geo, base, pk, outside_after, al)

    peak_t = at(base, pk)
    cirs = get_sun(peak_t).transform_to(CIRS(obstime=peak_t))
    dec = cirs.dec.to_value(u.deg)

    rows = []
    for j, n in enumerate(keep):
        has = bool(window[n])
        rows.append(
            {
                "case": name,
                "sat_lng": f"{sat_lng:g}",
                "lat": f"{lat:g}",
                "lng": f"{lng:g}",
                "height": f"{height:g}",
                "size": f"{size:g}",
                "freq": f"{freq:g}",
                "k": f"{k:g}",
                "year": str(year),
                "season": season,
                "peak_utc": iso(peak_t[j]),
                "start_utc": iso(at(base, starts[j])[0]) if has else "",
                "end_utc": iso(at(base, ends[j])[0]) if has else "",
                "least_sep_deg": f"{least[n]:.6f}",
                "sun_dec_deg": f"{dec[j]:.6f}",
                "alpha_deg": f"{alpha[n]:.6f}",
                "sun_radius_deg": f"{rho[n]:.6f}",
            }
        )
    return rows


COLUMNS = [
    "case", "sat_lng", "lat", "lng", "height", "size", "freq", "k", "year", "season",
    "peak_utc", "start_utc", "end_utc", "least_sep_deg", "sun_dec_deg", "alpha_deg", "sun_radius_deg",
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(here, "astropy_days.csv"))
    args = ap.parse_args()

    iers.earth_orientation_table.set(zero_orientation_table())
    rows = []
    began = wallclock.time()
    for case in CASES:
        t0 = wallclock.time()
        days = season_days(case)
        rows.extend(days)
        central = min(days, key=lambda r: float(r["least_sep_deg"]))
        print(
            f"{case[0]}: {len(days)} days, central {central['peak_utc']}"
            f" ({wallclock.time() - t0:.1f} s)",
            file=sys.stderr,
        )
    with open(args.out, "w", newline="") as f:
        out = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        out.writeheader()
        out.writerows(rows)
    print(f"{len(rows)} rows to {args.out} in {wallclock.time() - began:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
