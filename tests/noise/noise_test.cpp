// The sun's noise: the quiet sun's temperature, the beam averaged over the
// disc (table and direct integral), and the loss of C/N it causes.
#include "noise/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double c_light = 299792458.0;   // m/s
constexpr double radius = 0.267;          // the sun's apparent radius, degrees
constexpr double sun_rate = 0.25;         // the sun's motion in hour angle, degrees a minute
const double ln2 = std::log(2.0);

// Half-power beamwidth, degrees, of a dish of `d` metres at `f` GHz.
double beam(double k, double f, double d) { return k * c_light / (f * 1e9) / d; }

double degradation(double sun_temp, double offset, double hpbw, double tsys, double loss)
{
    return degradation_db(antenna_temp_rise(sun_temp, offset, radius, hpbw), tsys, loss);
}

// The offset, degrees, at which the degradation falls to `db` (it falls with
// the offset), by bisection; 0 when it never reaches it.
double offset_at(double db, double sun_temp, double hpbw, double tsys)
{
    double lo = 0.0, hi = 10.0 * hpbw + radius;
    if (degradation(sun_temp, lo, hpbw, tsys, 0.0) < db)
        return 0.0;
    for (int k = 0; k < 80; ++k) {
        const double mid = 0.5 * (lo + hi);
        (degradation(sun_temp, mid, hpbw, tsys, 0.0) >= db ? lo : hi) = mid;
    }
    return lo;
}

TEST(quiet_sun, published_temperatures)
{
    struct { double f, kelvin; } cases[] = {{3.95, 42800}, {11.95, 18700}, {20.0, 12700}, {1.0, 120000}};
    for (const auto& c : cases)
        EXPECT_NEAR(quiet_sun_temp(c.f), c.kelvin, 0.005 * c.kelvin) << c.f << " GHz";
}

// C band, 3.95 GHz, T_sys 130 K, the quiet sun passing through the beam's
// centre: a receiver maker's training figures for the worst day.
TEST(degradation, c_band_training_figures)
{
    struct { double dish, peak_db, minutes; } cases[] = {
        {16.0, 25, 5}, {12.0, 24, 6},  {7.3, 21, 8},  {4.5, 18, 10},
        {3.7, 16, 11}, {2.4, 13, 14}, {1.8, 11, 17},
    };
    const double f = 3.95;
    const double t_sun = quiet_sun_temp(f);
    for (const auto& c : cases) {
        const double hpbw = beam(70.0, f, c.dish);
        EXPECT_NEAR(degradation(t_sun, 0.0, hpbw, 130.0, 0.0), c.peak_db, 2.0) << c.dish << " m";
        const double minutes = 2.0 * offset_at(3.0, t_sun, hpbw, 130.0) / sun_rate;
        EXPECT_NEAR(minutes, c.minutes, 0.25 * c.minutes) << c.dish << " m";
    }
}

// The two ends of the beam's width against the disc's, to 0.2 % (0.01 dB
// at most; the limits themselves are closer than that).
TEST(disc_fraction, limits)
{
    const double wide = 20.0;
    const double on_axis = 1.0 - std::pow(2.0, -std::pow(2.0 * radius / wide, 2));
    struct { const char* name; double offset, hpbw, want; } cases[] = {
        // A beam far narrower than the disc sees the sun's full temperature,
        // on the centre and anywhere well inside the disc, and none of it
        // well outside.
        {"pencil beam on the centre", 0.0, 0.012, 1.0},
        {"pencil beam inside the disc", 0.2, 0.012, 1.0},
        {"pencil beam outside the disc", 0.33, 0.012, 0.0},
        // A beam far wider than the disc: on axis the closed form, and off
        // axis the beam's own pattern times it (a point source).
        {"wide beam on axis", 0.0, wide, on_axis},
        {"wide beam half its width off", 0.5 * wide, wide, 0.5 * on_axis},
        {"wide beam its width off", wide, wide, std::pow(2.0, -4.0) * on_axis},
    };
    for (const auto& c : cases) {
        const double tol = 2e-3 * c.want + 1e-12;
        EXPECT_NEAR(disc_fraction(c.offset, radius, c.hpbw), c.want, tol) << c.name;
        EXPECT_NEAR(disc_fraction_exact(c.offset, radius, c.hpbw), c.want, tol) << c.name;
        EXPECT_NEAR(antenna_temp_rise(42800.0, c.offset, radius, c.hpbw), 42800.0 * c.want, 42800.0 * tol)
            << c.name;
    }
}

// On axis the fraction has a closed form for every width of beam; at the
// edge of a disc far wider than the beam the disc is a half-plane.
TEST(disc_fraction, closed_forms)
{
    for (double hpbw : {0.0125, 0.05, 0.2, 0.5, 1.0, 2.0, 5.0, 30.0, 80.0}) {
        const double on_axis = 1.0 - std::pow(2.0, -std::pow(2.0 * radius / hpbw, 2));
        EXPECT_NEAR(disc_fraction(0.0, radius, hpbw) / on_axis, 1.0, 5e-3) << hpbw;
        EXPECT_NEAR(disc_fraction_exact(0.0, radius, hpbw) / on_axis, 1.0, 1e-12) << hpbw;
    }
    // A disc two million beamwidths across: what lies beyond the edge of the
    // beam's one-dimensional profile sqrt(a/pi) exp(-a x^2), a = 4 ln2.
    const double hpbw = radius / 1e6;
    for (double gap : {-1.5, -0.7, -0.2, 0.0, 0.3, 0.8, 1.6}) {
        const double want = 0.5 * std::erfc(gap * std::sqrt(4.0 * ln2));
        EXPECT_NEAR(disc_fraction_exact(radius + gap * hpbw, radius, hpbw) / want, 1.0, 1e-6) << gap;
    }
}

// The degradation falls as the offset grows, from the very axis (finely
// sampled there) to where nothing is left, at the hottest sun on the
// quietest receiver, where it shows most; to 1e-9 dB, far below any
// figure shown.
TEST(disc_fraction, falls_with_the_offset)
{
    for (double hpbw : {0.0125, 0.1, 0.3, 0.534, 1.0, 2.2, 8.0, 80.0}) {
        const double end = radius + 4.0 * hpbw;
        double last = degradation(1e7, 0.0, hpbw, 20.0, 0.0);
        for (int i = 1; i <= 3000; ++i) {
            const double off = i <= 1000 ? 0.02 * hpbw * i / 1000.0
                                         : 0.02 * hpbw + (end - 0.02 * hpbw) * (i - 1000) / 2000.0;
            const double d = degradation(1e7, off, hpbw, 20.0, 0.0);
            ASSERT_LE(d, last + 1e-9) << "hpbw " << hpbw << " at " << off;
            last = std::min(last, d);
        }
        EXPECT_LT(last, 1e-9) << hpbw << ": nothing left far off the disc";
    }
}

// The table against the direct integral, in what matters: the degradation,
// for beams from 0.0125 to 80 degrees and offsets until nothing is left,
// at the hottest sun on the quietest receiver and at the usual figures.
TEST(disc_fraction, table_within_five_hundredths_of_a_db)
{
    struct { double sun_temp, tsys, loss; } links[] = {{1e7, 20.0, 0.0}, {42800.0, 130.0, 0.0}, {18700.0, 80.0, 0.5}};
    double worst = 0.0;
    for (double lh = std::log(0.0125); lh <= std::log(80.0); lh += 0.0617) {
        const double hpbw = std::exp(lh);
        for (double r : {0.2635, 0.2710}) {
            const double end = r + 4.0 * hpbw;
            for (int i = 0; i <= 300; ++i) {
                const double off = end * i / 300.0;
                const double t = disc_fraction(off, r, hpbw);
                const double e = disc_fraction_exact(off, r, hpbw);
                for (const auto& l : links) {
                    const double d = std::fabs(degradation_db(l.sun_temp * t, l.tsys, l.loss) -
                                               degradation_db(l.sun_temp * e, l.tsys, l.loss));
                    worst = std::max(worst, d);
                    ASSERT_LT(d, 0.05) << "hpbw " << hpbw << " radius " << r << " offset " << off;
                }
            }
        }
    }
    RecordProperty("worst_db", std::to_string(worst));
}

TEST(disc_fraction, odd_inputs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct { const char* name; double offset, r, hpbw, want; } cases[] = {
        {"no disc", 0.0, 0.0, 1.0, 0.0},
        {"a negative radius", 0.0, -0.3, 1.0, 0.0},
        {"no beamwidth, inside", 0.1, radius, 0.0, 1.0},
        {"no beamwidth, outside", 0.5, radius, 0.0, 0.0},
        {"an infinite offset", inf, radius, 1.0, 0.0},
        {"an infinite beam", 0.0, radius, inf, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(disc_fraction(c.offset, c.r, c.hpbw), c.want) << c.name;
        EXPECT_EQ(disc_fraction_exact(c.offset, c.r, c.hpbw), c.want) << c.name;
    }
    EXPECT_TRUE(std::isnan(disc_fraction(nan, radius, 1.0)));
    EXPECT_TRUE(std::isnan(disc_fraction(0.0, nan, 1.0)));
    EXPECT_TRUE(std::isnan(disc_fraction(0.0, radius, nan)));
    // The side of the axis the sun passes on makes no difference.
    for (double off : {0.05, 0.4, 1.3})
        EXPECT_EQ(disc_fraction(-off, radius, 1.2), disc_fraction(off, radius, 1.2)) << off;
}

TEST(degradation_db, noise_budget)
{
    struct { const char* name; double delta_ta, tsys, loss, want; } cases[] = {
        {"no sun", 0.0, 130.0, 0.0, 0.0},
        {"the sun doubles the noise", 130.0, 130.0, 0.0, 10.0 * std::log10(2.0)},
        {"ten times the noise", 9.0 * 75.0, 75.0, 0.0, 10.0},
        // A 3 dB feed loss halves the sun's noise at the amplifier.
        {"through 3 dB of feed loss", 2.0 * 130.0, 130.0, 10.0 * std::log10(2.0), 10.0 * std::log10(2.0)},
        {"the hottest sun on the quietest receiver", 1e7, 20.0, 0.0, 10.0 * std::log10(1.0 + 5e5)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(degradation_db(c.delta_ta, c.tsys, c.loss), c.want, 1e-9 + 1e-12 * c.want) << c.name;
}

} // namespace
