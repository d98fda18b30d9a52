#include "noise/noise.h"

#include "math/constants.h"
#include "math/solve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 4 ln 2: the Gaussian beam is exp(-a x^2) with x the angle in beamwidths.
constexpr double a = 2.77258872223978123767;

// Beyond this many beamwidths between the disc's edge and the axis the
// fraction is below exp(-a * edge_gap^2) < 5e-18 (the disc lies wholly
// outside, or the beam wholly inside, a circle round the axis that holds
// all but that much of the beam).
constexpr double edge_gap = 3.8;

// 8-point Gauss-Legendre on [-1, 1].
constexpr double gl_x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                            0.9602898564975363};
constexpr double gl_w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                            0.1012285362903763};
// Panels for the direct integral (relative error below 1e-9) and for the
// table's nodes (below 1e-5, far inside the interpolation's error).
constexpr int exact_panels = 6;
constexpr int table_panels = 3;

// The fraction for u = offset/hpbw >= 0 and v = radius/hpbw > 0.
//
// Seen from the beam's axis the beam is a Rayleigh density 2 a r exp(-a r^2)
// over the distance r, and of the circle at distance r the share phi(r)/pi
// lies on the disc. Circles with r < v - u lie wholly on it; those between
// |u - v| and u + v partly, with cos phi = (r^2 + u^2 - v^2) / (2 r u).
// Over that band r = c - h cos t, t from 0 to pi (c, h the larger and the
// smaller of u and v), which takes out the square-root ends of phi; the
// band is cut where the density has fallen by exp(-46), and the part left
// is integrated by composite Gauss-Legendre.
// Returns the fraction and, accurate where the fraction nears 1, what the
// disc misses of the beam.
struct share {
    double in, out;
};

share fraction_uv(double u, double v, int panels)
{
    if (u == 0.0)
        return {-std::expm1(-a * v * v), std::exp(-a * v * v)};
    // The circles wholly on the disc, and the beam beyond them.
    const double beyond = u < v ? std::exp(-a * (v - u) * (v - u)) : 1.0;
    const double inner = u < v ? -std::expm1(-a * (v - u) * (v - u)) : 0.0;
    const double c = std::max(u, v);
    const double h = std::min(u, v);
    const double r1 = c - h;
    const double r_cut = std::sqrt(r1 * r1 + 46.0 / a);
    const double t_end = r1 + 2.0 * h <= r_cut ? pi : std::acos(1.0 - (r_cut - r1) / h);
    const double step = t_end / panels;
    double ring = 0.0;
    for (int p = 0; p < panels; ++p) {
        const double mid = (p + 0.5) * step;
        for (int k = 0; k < 8; ++k) {
            const double t = mid + (k < 4 ? -gl_x[k] : gl_x[k - 4]) * 0.5 * step;
            const double cos_t = std::cos(t);
            const double sin_t = std::sin(t);
            const double r = c - h * cos_t;
            // The same cos phi in forms without cancellation.
            const double cos_phi = u >= v ? 1.0 - v * v * sin_t * sin_t / (2.0 * r * u)
                                          : (u * (1.0 + cos_t * cos_t) - 2.0 * v * cos_t) / (2.0 * r);
            const double phi = std::acos(std::clamp(cos_phi, -1.0, 1.0));
            ring += gl_w[k & 3] * h * sin_t * 2.0 * a * r * std::exp(-a * r * r) * phi;
        }
    }
    ring *= 0.5 * step / pi;
    return {std::min(1.0, inner + ring), std::max(0.0, beyond - ring)};
}

// The table: the log-odds ln(f / (1 - f)) of the fraction f, smooth from
// the fraction's tail (where it is ln f) to its plateau (-ln(1 - f)), and
// an error e in it is a relative error below e in f and in 1 - f.
// Its columns are s = u - v, in steps of about 0.25 from four steps below
// -edge_gap (for the mirror image near the axis, see disc_fraction) to
// edge_gap; where s < -v a node holds the mirrored offset |u|, so that the
// columns run smoothly across u = 0. Its rows are z, ln v = l_mid + sinh z:
// the rows crowd where the fraction bends most, round v = 1 (a beam as wide
// as the disc).
constexpr double v_lo = 0.003;
constexpr double v_hi = 25.0;
constexpr double l_mid = 0.2;
constexpr double s_step = 2.0 * edge_gap / 30;
constexpr double s_lo = -edge_gap - 4 * s_step;
constexpr int ns = 35;
constexpr int nl = 24;

struct frac_table {
    double z_lo, z_step;
    double g[nl][ns];
};

const frac_table& table()
{
    static const frac_table t = [] {
        frac_table b{};
        b.z_lo = std::asinh(std::log(v_lo) - l_mid);
        b.z_step = (std::asinh(std::log(v_hi) - l_mid) - b.z_lo) / (nl - 1);
        for (int j = 0; j < nl; ++j) {
            const double v = std::exp(l_mid + std::sinh(b.z_lo + j * b.z_step));
            for (int i = 0; i < ns; ++i) {
                const double s = s_lo + i * s_step;
                const share f = fraction_uv(std::fabs(v + s), v, table_panels);
                b.g[j][i] = std::log(f.in) - std::log(f.out);
            }
        }
        return b;
    }();
    return t;
}

// Cubic Lagrange weights at x (in steps) over a grid of n nodes; returns
// the first of the four nodes.
int cubic(double x, int n, double (&w)[4])
{
    int i0 = static_cast<int>(std::floor(x)) - 1;
    i0 = std::clamp(i0, 0, n - 4);
    const double t = x - i0;
    w[0] = -(t - 1.0) * (t - 2.0) * (t - 3.0) / 6.0;
    w[1] = t * (t - 2.0) * (t - 3.0) / 2.0;
    w[2] = -t * (t - 1.0) * (t - 3.0) / 2.0;
    w[3] = t * (t - 1.0) * (t - 2.0) / 6.0;
    return i0;
}

// The table's four rows round one v, weighted: the log-odds at any s.
struct table_row {
    const frac_table& t;
    int j0;
    double wl[4];

    double at(double s) const
    {
        double ws[4];
        const int i0 = cubic((s - s_lo) / s_step, ns, ws);
        double g = 0.0;
        for (int j = 0; j < 4; ++j) {
            const double* r = &t.g[j0 + j][i0];
            g += wl[j] * (ws[0] * r[0] + ws[1] * r[1] + ws[2] * r[2] + ws[3] * r[3]);
        }
        return g;
    }
};

table_row table_row_at(double v)
{
    const frac_table& t = table();
    table_row row{t, 0, {}};
    row.j0 = cubic((std::asinh(std::log(v) - l_mid) - t.z_lo) / t.z_step, nl, row.wl);
    return row;
}

// The answer for the inputs that need no integral: NaN, no disc, a pencil
// beam, an infinite ratio. Otherwise false, with u = offset/hpbw and
// v = radius/hpbw, both finite and v above 0.
bool trivial(double offset_deg, double radius_deg, double hpbw_deg, double& u, double& v,
             double& out)
{
    if (std::isnan(offset_deg) || std::isnan(radius_deg) || std::isnan(hpbw_deg)) {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const double offset = std::fabs(offset_deg);
    if (!(radius_deg > 0.0)) {
        out = 0.0;
        return true;
    }
    u = offset / hpbw_deg;
    v = radius_deg / hpbw_deg;
    if (!(hpbw_deg > 0.0) || std::isinf(u) || std::isinf(v)) {
        out = offset < radius_deg ? 1.0 : 0.0;
        return true;
    }
    if (!(v > 0.0)) {   // the disc vanishes beside the beam
        out = 0.0;
        return true;
    }
    return false;
}

} // namespace

double quiet_sun_temp(double freq_ghz)
{
    return 120000.0 * std::pow(freq_ghz, -0.75);
}

double disc_fraction_exact(double offset_deg, double radius_deg, double hpbw_deg)
{
    double u = 0.0, v = 0.0, out = 0.0;
    if (trivial(offset_deg, radius_deg, hpbw_deg, u, v, out))
        return out;
    return fraction_uv(u, v, exact_panels).in;
}

double disc_fraction(double offset_deg, double radius_deg, double hpbw_deg)
{
    double u = 0.0, v = 0.0, out = 0.0;
    if (trivial(offset_deg, radius_deg, hpbw_deg, u, v, out))
        return out;
    if (u - v >= edge_gap)
        return 0.0;
    if (v - u >= edge_gap)
        return 1.0;
    if (v < v_lo || v > v_hi)
        return fraction_uv(u, v, exact_panels).in;
    const table_row row = table_row_at(v);
    const double s = u - v;
    double g = row.at(s);
    // The fraction is even in u, and its log-odds bends sharply round u = 0
    // when the disc is wide: near the axis the interpolant is made even too,
    // by averaging it with its mirror image, blended out over the stencil's
    // reach, so that the fraction still falls from the very axis.
    const double reach = 2.0 * s_step;
    if (u < reach) {
        const double b = 1.0 - (u / reach) * (u / reach);
        g += 0.5 * b * b * (row.at(-u - v) - g);
    }
    return 1.0 / (1.0 + std::exp(-g));
}

double antenna_temp_rise(double sun_temp, double offset_deg, double radius_deg, double hpbw_deg)
{
    return sun_temp * disc_fraction(offset_deg, radius_deg, hpbw_deg);
}

double degradation_db(double delta_ta, double tsys, double feed_loss_db)
{
    const double loss = std::pow(10.0, feed_loss_db / 10.0);
    return 10.0 / std::log(10.0) * std::log1p(delta_ta / (loss * tsys));
}

double sun_noise::db(double sep_deg) const
{
    const double t = spec.sun_temp > 0.0 ? spec.sun_temp : quiet_sun_temp(freq);
    return degradation_db(antenna_temp_rise(t, sep_deg, radius, hpbw), spec.tsys, spec.feed_loss);
}

double sun_noise::angle_of(double threshold_db) const
{
    if (!(db(0.0) >= threshold_db))
        return -1.0;   // never that much: no window
    double far = hpbw + radius;
    while (db(far) >= threshold_db && far < 180.0)
        far *= 2.0;
    return brent_root([&](double a) { return db(a) - threshold_db; }, 0.0, far, 1e-9);
}
