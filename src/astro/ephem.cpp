/*
 * Gives the sun's place on the rotating earth for any UTC instant, with ERFA doing the heavy
 * astronomy. An earth_fit is built once over a span and takes the costly ephemeris calls.
 * sun_fix_at reads the earth's state from it and makes a fix: direction, drift, distance and
 * sidereal angle at one instant. sun_itrs and sun_fix_dec_deg then step that fix to nearby
 * instants with plain arithmetic. The rough declination at the end stands apart and needs neither
 * fit nor fix.
 */
#include "astro/ephem.h"

#include "math/constants.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double au_km = ERFA_DAU / 1000.0;
// The earth's rotation, radians per UT1 second (IERS Conventions).
constexpr double earth_turn = 2.0 * pi * 1.00273781191135448 / day_s;

// The UTC calendar date of an instant, and the fraction of its day.
void civil_of(double utc_s, int& y, int& m, int& d, double& fd)
{
    const double days = std::floor(utc_s / day_s);
    fd = (utc_s - days * day_s) / day_s;
    eraJd2cal(unix_jd, days, &y, &m, &d, &fd);
    // eraJd2cal writes to fd the fraction of the whole day count it was given, so the real
    // fraction must be set after the call.
    fd = (utc_s - days * day_s) / day_s;
}

// TT as a two-part Julian date.
void tt_jd(double utc_s, double& j1, double& j2)
{
    const double tt = utc_s + tt_minus_utc(utc_s);
    const double days = std::floor(tt / day_s);
    // Whole days and fraction stay apart because a single double holding a full Julian date would
    // lose the finer part of a second.
    j1 = unix_jd + days;
    j2 = (tt - days * day_s) / day_s;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace

double tt_minus_utc(double utc_s)
{
    int y, m, d;
    double fd;
    civil_of(utc_s, y, m, d, fd);
    double dat = 0.0;
    // eraDat gives no usable offset before 1960, and reports that with a positive status, which
    // the test below for a negative one would let through.
    if (y < 1960) {
        eraDat(1960, 1, 1, 0.0, &dat);
    } else if (eraDat(y, m, d, fd, &dat) < 0) {
        dat = 0.0;
    }
    return dat + 32.184;
}

earth_state earth_at(double utc_s)
{
    double j1, j2;
    tt_jd(utc_s, j1, j2);
    double pvh[2][3], pvb[2][3];
    eraEpv00(j1, j2, pvh, pvb);
    earth_state e;
    for (int i = 0; i < 3; ++i) {
        e.p[i] = pvh[0][i];
        e.v[i] = pvh[1][i];
        e.vb[i] = pvb[1][i];
    }
    return e;
}

earth_fit::earth_fit(double from, double to, int n)
    : from_(from), to_(to), n_(std::clamp(n, 2, max_nodes)), coef_{}
{
    // Values at the Chebyshev nodes, then the coefficients (Numerical
    // Recipes' chebft).
    double f[9][max_nodes];
    // The nodes lie inside the span, never on its ends: with n_ = 2, x is +-0.7071, so a span of 0
    // to 100 is sampled at 85.36 and 14.64.
    for (int k = 0; k < n_; ++k) {
        const double x = std::cos(pi * (k + 0.5) / n_);
        const earth_state e = earth_at(0.5 * (to_ + from_) + 0.5 * (to_ - from_) * x);
        for (int i = 0; i < 3; ++i) {
            f[i][k] = e.p[i];
            f[3 + i][k] = e.v[i];
            f[6 + i][k] = e.vb[i];
        }
    }
    for (int c = 0; c < 9; ++c)
        for (int j = 0; j < n_; ++j) {
            double s = 0.0;
            for (int k = 0; k < n_; ++k)
                s += f[c][k] * std::cos(pi * j * (k + 0.5) / n_);
            coef_[c][j] = 2.0 * s / n_;
        }
}

earth_state earth_fit::at(double utc_s) const
{
    // Written as a negation so that a NaN instant also goes to earth_at; the second test keeps an
    // empty span from dividing by zero below.
    if (!(utc_s >= from_ && utc_s <= to_) || to_ <= from_)
        return earth_at(utc_s);
    const double x = (2.0 * utc_s - from_ - to_) / (to_ - from_);
    double out[9];
    for (int c = 0; c < 9; ++c) {
        // Clenshaw's recurrence.
        double d = 0.0, dd = 0.0;
        for (int j = n_ - 1; j >= 1; --j) {
            const double sv = d;
            d = 2.0 * x * d - dd + coef_[c][j];
            dd = sv;
        }
        // The constant term is stored doubled, hence the half. With n_ = 2 this gives x * c1 + c0
        // / 2.
        out[c] = x * d - dd + 0.5 * coef_[c][0];
    }
    earth_state e;
    for (int i = 0; i < 3; ++i) {
        e.p[i] = out[i];
        e.v[i] = out[3 + i];
        e.vb[i] = out[6 + i];
    }
    return e;
}

sun_fix sun_fix_at(double utc_s, const earth_fit& fit)
{
    const earth_state e = fit.at(utc_s);
    // The geometric direction from the earth to the sun, and its rate.
    double p[3], v[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = -e.p[i];
        v[i] = -e.v[i];
    }
    const double dist = std::sqrt(dot(p, p));
    double pnat[3], vc[3];
    for (int i = 0; i < 3; ++i) {
        pnat[i] = p[i] / dist;
        // eraAb wants the observer's barycentric velocity as a fraction of the speed of light;
        // ERFA_DC is that speed in au per day.
        vc[i] = e.vb[i] / ERFA_DC;
    }
    const double bm1 = std::sqrt(1.0 - dot(vc, vc));
    double ppr[3];
    eraAb(pnat, vc, dist, bm1, ppr);

    double j1, j2;
    tt_jd(utc_s, j1, j2);
    // Bias-precession-nutation and the nutation itself, once for both the
    // matrix and the equation of the equinoxes.
    double dpsi, deps, epsa, rb[3][3], rp[3][3], rbp[3][3], rn[3][3], rbpn[3][3];
    eraPn00b(j1, j2, &dpsi, &deps, &epsa, rb, rp, rbp, rn, rbpn);

    sun_fix f{};
    f.t0 = utc_s;
    f.dist_km = dist * au_km;
    eraRxp(rbpn, ppr, f.u);
    // The unit vector turns as the geometric one does: the part of the
    // velocity across the line of sight, over the distance.
    const double along = dot(v, pnat);
    double turn[3];
    for (int i = 0; i < 3; ++i)
        turn[i] = (v[i] - along * pnat[i]) / dist / day_s;
    eraRxp(rbpn, turn, f.rate);

    const double days = std::floor(utc_s / day_s);
    const double ut2 = (utc_s - days * day_s) / day_s;
    f.gast0 = eraAnp(eraGmst00(unix_jd + days, ut2, j1, j2) + eraEe00(j1, j2, epsa, dpsi));
    return f;
}

void sun_itrs(const sun_fix& f, double t, double out[3])
{
    const double dt = t - f.t0;
    double u[3];
    for (int i = 0; i < 3; ++i)
        u[i] = f.u[i] + f.rate[i] * dt;
    // The straight-line step leaves u slightly off unit length, so r divides by n to keep the
    // distance at dist_km.
    const double n = std::sqrt(dot(u, u));
    const double g = f.gast0 + earth_turn * dt;
    const double c = std::cos(g), s = std::sin(g);
    const double r = f.dist_km / n;
    out[0] = r * (c * u[0] + s * u[1]);
    out[1] = r * (-s * u[0] + c * u[1]);
    out[2] = r * u[2];
}

double sun_fix_dec_deg(const sun_fix& f, double t)
{
    const double dt = t - f.t0;
    double u[3];
    for (int i = 0; i < 3; ++i)
        u[i] = f.u[i] + f.rate[i] * dt;
    // The ratio needs no unit vector, and turning about the pole leaves declination alone, so
    // sidereal time plays no part.
    return std::atan2(u[2], std::hypot(u[0], u[1])) / rad_per_deg;
}

double sun_radius_deg(double dist_km)
{
    return 959.63 / 3600.0 / (dist_km / au_km);
}

double rough_sun_dec_deg(double utc_s)
{
    // Days from J2000.0. At n = 0, lambda is about 280.38 and the result about -23.03 degrees.
    const double n = utc_s / day_s + unix_jd - ERFA_DJ00;
    const double L = 280.460 + 0.9856474 * n;
    const double g = (357.528 + 0.9856003 * n) * rad_per_deg;
    const double lambda = (L + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g)) * rad_per_deg;
    const double eps = (23.439 - 0.0000004 * n) * rad_per_deg;
    return std::asin(std::sin(eps) * std::sin(lambda)) / rad_per_deg;
}
