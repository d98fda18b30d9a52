/*
 * Computes a satellite's position and velocity from mean elements by SGP4, with the SDP4
 * deep-space terms for periods of 225 minutes or more. sgp4_init turns the elements into a model
 * of time-independent coefficients, and sgp4_turned_at evaluates it at t minutes from the epoch:
 * secular drift and drag, lunar-solar terms, Kepler's equation, short-period terms, then vectors.
 * Evaluation does not change the model; the state kept between calls is the caller's optional
 * sgp4_carry, which holds the place reached by the resonance integration. The work is in radians,
 * minutes and earth radii, and becomes km and km/s at the very end.
 */
#include "orbit/sgp4.h"

#include "math/constants.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace orbit {
namespace {

constexpr double twopi = 2.0 * pi;
constexpr double x2o3 = 2.0 / 3.0;
// The WGS72 radius goes with the mu and the J terms below. Mean elements are fitted with this set
// of constants, so changing one of them alone would shift the positions computed from them.
constexpr double re = wgs72_radius;
// About 0.0743669. With it a mean motion n in rad/min gives a semi-major axis of (xke / n)^(2/3)
// earth radii.
const double xke = 60.0 / std::sqrt(re * re * re / wgs72_mu); // sqrt(mu) in earth radii^1.5 per minute
constexpr double j2 = 0.001082616;
constexpr double j3 = -0.00000253881;
constexpr double j4 = -0.00000165597;
constexpr double j3oj2 = j3 / j2;

// Lunar-solar constants of the deep-space theory.
constexpr double zns = 1.19459e-5, zes = 0.01675, znl = 1.5835218e-4, zel = 0.05490;
// One turn takes 2 pi / rptim, about 1436.07 minutes, a sidereal day.
constexpr double rptim = 4.37526908801129966e-3; // earth rotation, rad/min

// The sun's and moon's terms that depend on the orbit's orientation at the
// epoch (the reports' common deep-space block). Fills the periodic
// coefficients of the model and returns what the secular rates need.
struct deep_common {
    // The plain s and z values are the moon's; those with a further s in front (ss1, sz1) are the
    // sun's.
    double sinim, cosim, emsq;
    double s1, s2, s3, s4, s5, ss1, ss2, ss3, ss4, ss5;
    double z1, z3, z11, z13, z21, z23, z31, z33;
    double sz1, sz3, sz11, sz13, sz21, sz23, sz31, sz33;
};

// Works out the direction of each disturbing body relative to the orbit, running the same formulas
// for the sun and then the moon. It fills m.sun, m.moon and the two epoch anomalies, while the
// values the secular rates need go back to the caller for deep_init. The eccentricity must be
// below 1, as its complement is divided by; sgp4_init checks that first.
deep_common deep_terms(sgp4_model& m, double epoch, double ep, double argpp, double inclp,
                       double nodep, double np) {
    constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416, zcosis = 0.91744867;
    constexpr double zcosgs = 0.1945905, zsings = -0.98088458;
    deep_common c{};
    const double em = ep;
    const double snodm = std::sin(nodep), cnodm = std::cos(nodep);
    const double sinomm = std::sin(argpp), cosomm = std::cos(argpp);
    c.sinim = std::sin(inclp);
    c.cosim = std::cos(inclp);
    c.emsq = em * em;
    const double betasq = 1.0 - c.emsq, rtemsq = std::sqrt(betasq);

    // The epoch counts days from Julian date 2433281.5, and 2433281.5 - 18261.5 = 2415020.0, the
    // origin of the sun's and moon's series below.
    const double day = epoch + 18261.5; // days since 1900-01-00 12:00
    // The moon's node on the ecliptic, which goes backwards by one turn in about 6798 days, or
    // 18.6 years.
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, twopi);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    // The cosine of the moon's inclination to the equator stays between 0.878 and 0.949, some 28.6
    // to 18.3 degrees, so zsinil stays well away from zero where it is divided by.
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    // zx is used twice: up to here it is the first argument of the arctangent, from here on the
    // angle of the moon's perigee.
    zx = gam + std::atan2(zx, zy) - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    // The sun's geometry is loaded first; the end of the first pass replaces it with the moon's.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    double zcosh = cnodm, zsinh = snodm, cc = c1ss;
    const double xnoi = 1.0 / np;
    // Twice: first the sun, then the moon.
    for (int body = 0; body < 2; ++body) {
        // a1 to a10 express the body's orbit axes in the satellite's orbital plane, and x1 to x8
        // then turn them to the satellite's perigee.
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = c.cosim * a7 + c.sinim * a8;
        const double a4 = c.cosim * a9 + c.sinim * a10;
        const double a5 = -c.sinim * a7 + c.cosim * a8;
        const double a6 = -c.sinim * a9 + c.cosim * a10;
        const double x1 = a1 * cosomm + a2 * sinomm;
        const double x2 = a3 * cosomm + a4 * sinomm;
        const double x3 = -a1 * sinomm + a2 * cosomm;
        const double x4 = -a3 * sinomm + a4 * cosomm;
        const double x5 = a5 * sinomm, x6 = a6 * sinomm;
        const double x7 = a5 * cosomm, x8 = a6 * cosomm;
        const double z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        const double z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        const double z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        // z1, z2 and z3 are only partly made here; they are doubled and completed with betasq
        // further down, and must not be used before that.
        double z1 = 3.0 * (a1 * a1 + a2 * a2) + z31 * c.emsq;
        double z2 = 6.0 * (a1 * a3 + a2 * a4) + z32 * c.emsq;
        double z3 = 3.0 * (a3 * a3 + a4 * a4) + z33 * c.emsq;
        const double z11 = -6.0 * a1 * a5 + c.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        const double z12 = -6.0 * (a1 * a6 + a3 * a5) +
                           c.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        const double z13 = -6.0 * a3 * a6 + c.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        const double z21 = 6.0 * a2 * a5 + c.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        const double z22 = 6.0 * (a4 * a5 + a2 * a6) +
                           c.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        const double z23 = 6.0 * a4 * a6 + c.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        z1 = z1 + z1 + betasq * z31;
        z2 = z2 + z2 + betasq * z32;
        z3 = z3 + z3 + betasq * z33;
        const double s3 = cc * xnoi;
        const double s2 = -0.5 * s3 / rtemsq;
        const double s4 = s3 * rtemsq;
        const double s1 = -15.0 * em * s4;
        const double s5 = x1 * x3 + x2 * x4;
        const double s6 = x2 * x3 + x1 * x4;
        const double s7 = x2 * x4 - x1 * x3;
        // The first pass writes the sun's periodic coefficients and the second the moon's;
        // deep_periodic later evaluates both sets with one function.
        sgp4_model::lunisolar& k = body == 0 ? m.sun : m.moon;
        const double ze = body == 0 ? zes : zel;
        k.e2 = 2.0 * s1 * s6;
        k.e3 = 2.0 * s1 * s7;
        k.i2 = 2.0 * s2 * z12;
        k.i3 = 2.0 * s2 * (z13 - z11);
        k.l2 = -2.0 * s3 * z2;
        k.l3 = -2.0 * s3 * (z3 - z1);
        k.l4 = -2.0 * s3 * (-21.0 - 9.0 * c.emsq) * ze;
        k.gh2 = 2.0 * s4 * z32;
        k.gh3 = 2.0 * s4 * (z33 - z31);
        k.gh4 = -18.0 * s4 * ze;
        k.h2 = -2.0 * s2 * z22;
        k.h3 = -2.0 * s2 * (z23 - z21);
        if (body == 0) {
            c.ss1 = s1; c.ss2 = s2; c.ss3 = s3; c.ss4 = s4; c.ss5 = s5;
            c.sz1 = z1; c.sz3 = z3; c.sz11 = z11; c.sz13 = z13;
            c.sz21 = z21; c.sz23 = z23; c.sz31 = z31; c.sz33 = z33;
            // Sets up the moon's pass. The two lines for zcosh and zsinh are the cosine and sine
            // of the satellite's node less the moon's; for the sun, whose node is the origin, they
            // were those of the satellite's node itself.
            zcosg = zcosgl; zsing = zsingl; zcosi = zcosil; zsini = zsinil;
            zcosh = zcoshl * cnodm + zsinhl * snodm;
            zsinh = snodm * zcoshl - cnodm * zsinhl;
            cc = c1l;
        } else {
            c.s1 = s1; c.s2 = s2; c.s3 = s3; c.s4 = s4; c.s5 = s5;
            c.z1 = z1; c.z3 = z3; c.z11 = z11; c.z13 = z13;
            c.z21 = z21; c.z23 = z23; c.z31 = z31; c.z33 = z33;
        }
    }
    // The moon's and sun's mean anomalies at the epoch, to which deep_periodic adds each body's
    // motion since.
    m.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, twopi);
    m.zmos = std::fmod(6.2565837 + 0.017201977 * day, twopi);
    return c;
}

// The secular lunar-solar rates and the resonance coefficients.
void deep_init(sgp4_model& m, const deep_common& c) {
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    constexpr double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
    constexpr double root32 = 3.7393792e-7, root52 = 1.1428639e-7;
    const double nm = m.no, em = m.el.eccentricity, inclm = m.el.inclination;
    const double sinim = c.sinim, cosim = c.cosim, emsq = c.emsq;

    m.irez = 0;
    // Between these limits the period is 1200 to 1800 minutes, about one turn a day. A
    // geostationary mean motion of 0.004375 rad/min falls here, and deep_secular then follows its
    // pull by the earth's uneven equator.
    if (nm < 0.0052359877 && nm > 0.0034906585) m.irez = 1;
    // Periods of about 680 to 761 minutes, two turns a day, and only with an eccentricity of at
    // least 0.5. A nearly circular 12-hour orbit keeps 0 and gets no resonance terms.
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) m.irez = 2;

    const double ses = c.ss1 * zns * c.ss5;
    const double sis = c.ss2 * zns * (c.sz11 + c.sz13);
    const double sls = -zns * c.ss3 * (c.sz1 + c.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = c.ss4 * zns * (c.sz31 + c.sz33 - 6.0);
    double shs = -zns * c.ss2 * (c.sz21 + c.sz23);
    // Within 3 degrees of the equator, in either direction of motion, the node's rate is set to
    // zero: it is divided by sin i, which vanishes there and would blow it up.
    const bool near_equator = inclm < 5.2359877e-2 || inclm > pi - 5.2359877e-2;
    if (near_equator) shs = 0.0;
    if (sinim != 0.0) shs /= sinim;
    const double sgs = sghs - cosim * shs;

    m.dedt = ses + c.s1 * znl * c.s5;
    m.didt = sis + c.s2 * znl * (c.z11 + c.z13);
    m.dmdt = sls - znl * c.s3 * (c.z1 + c.z3 - 14.0 - 6.0 * emsq);
    const double sghl = c.s4 * znl * (c.z31 + c.z33 - 6.0);
    double shll = -znl * c.s2 * (c.z21 + c.z23);
    if (near_equator) shll = 0.0;
    m.domdt = sgs + sghl;
    m.dnodt = shs;
    // The solar part was divided by sin i above; here the lunar part gets the same treatment, with
    // the same guard for an inclination of exactly zero.
    if (sinim != 0.0) {
        m.domdt -= cosim / sinim * shll;
        m.dnodt += shll / sinim;
    }

    // Without a resonance the coefficients below are not needed, as deep_secular returns before
    // reading them.
    if (m.irez == 0) return;
    const double theta = std::fmod(m.gsto, twopi);
    // The inverse of the semi-major axis in earth radii, about 0.151 for a geostationary orbit.
    const double aonv = std::pow(nm / xke, x2o3);
    if (m.irez == 2) {
        const double cosisq = cosim * cosim;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g521, g532, g533;
        // The eccentricity functions are fitted in pieces with different breaks. An eccentricity
        // of 0.68 takes the upper set for g211 to g422, the quadratic for g520 (up to 0.715) and
        // the lower set for g521, g532 and g533 (below 0.7).
        if (em <= 0.65) {
            g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
            if (em > 0.715)
                g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
            else
                g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
        }
        if (em < 0.7) {
            g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim *
            (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                     6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim *
            (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim *
            (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
        const double xno2 = nm * nm, ainv2 = aonv * aonv;
        // temp1 starts with the inverse square of the axis, and each multiplication by aonv below
        // adds one more power, up to the fifth for the d52 and d54 terms. The blocks therefore
        // have to stay in this order.
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        m.d2201 = temp * f220 * g201;
        m.d2211 = temp * f221 * g211;
        temp1 *= aonv;
        temp = temp1 * root32;
        m.d3210 = temp * f321 * g310;
        m.d3222 = temp * f322 * g322;
        temp1 *= aonv;
        temp = 2.0 * temp1 * root44;
        m.d4410 = temp * f441 * g410;
        m.d4422 = temp * f442 * g422;
        temp1 *= aonv;
        temp = temp1 * root52;
        m.d5220 = temp * f522 * g520;
        m.d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * root54;
        m.d5421 = temp * f542 * g521;
        m.d5433 = temp * f543 * g533;
        // The resonance angle at the epoch, M + 2 node - 2 theta. deep_secular undoes the same sum
        // to get the mean anomaly back, so the two must change together.
        m.xlamo = std::fmod(m.el.mean_anomaly + m.el.node + m.el.node - theta - theta, twopi);
        // The rate of the resonance angle without the mean motion. mdot contains m.no, which is
        // taken off because deep_secular adds the integrated xni in its place.
        m.xfact = m.mdot + m.dmdt + 2.0 * (m.nodedot + m.dnodt - rptim) - m.no;
    } else {
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        // This local del1 is the factor common to the three terms; the model's own del1 is a
        // different value, made from it below.
        const double del1 = 3.0 * nm * nm * aonv * aonv;
        m.del2 = 2.0 * del1 * f220 * g200 * q22;
        m.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
        m.del1 = del1 * f311 * g310 * q31 * aonv;
        // For one turn a day the angle is M + node + perigee - theta, the satellite's mean
        // longitude east of Greenwich.
        m.xlamo = std::fmod(m.el.mean_anomaly + m.el.node + m.el.arg_perigee - theta, twopi);
        m.xfact = m.mdot + (m.argpdot + m.nodedot) - rptim + m.dmdt + m.domdt + m.dnodt - m.no;
    }
}

// Mean elements at time t after the lunar-solar secular terms and the
// resonance integration.
struct mean_state {
    double em, argpm, inclm, mm, nodem, nm;
};

// Adds the linear lunar-solar rates, then for a resonant orbit replaces the mean anomaly and mean
// motion with integrated ones. The carry stays on whole 720-minute steps and the rest of the way
// to t is not stored in it, so going on from a carry passes the same points as starting from the
// epoch. A carry must be used with one model only, since nothing here can tell whose it is.
void deep_secular(const sgp4_model& m, double t, mean_state& s, sgp4_carry& carry) {
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998;
    constexpr double g52 = 1.0508330, g54 = 4.4108898;
    // step2 is half the square of the step: 720 * 720 / 2 = 259200.
    constexpr double stepp = 720.0, stepn = -720.0, step2 = 259200.0;
    const double theta = std::fmod(m.gsto + t * rptim, twopi);
    s.em += m.dedt * t;
    s.inclm += m.didt * t;
    s.argpm += m.domdt * t;
    s.nodem += m.dnodt * t;
    s.mm += m.dmdt * t;
    if (m.irez == 0) return;

    // Euler-Maclaurin steps of half a day from the epoch towards t.
    if (carry.atime == 0.0 || t * carry.atime <= 0.0 || std::fabs(t) < std::fabs(carry.atime)) {
        // Starts again from the epoch when the carry is fresh, lies on the other side of the epoch
        // or is already beyond t. With the carry at 2160, t = 3000 goes on from there, while t =
        // 1000 or t = -500 starts over.
        carry.atime = 0.0;
        carry.xni = m.no;
        carry.xli = m.xlamo;
    }
    const double delt = t > 0.0 ? stepp : stepn;
    double xndt = 0, xldot = 0, xnddt = 0, ft = 0;
    for (;;) {
        const double xli = carry.xli, xni = carry.xni;
        if (m.irez != 2) {
            xndt = m.del1 * std::sin(xli - fasx2) + m.del2 * std::sin(2.0 * (xli - fasx4)) +
                   m.del3 * std::sin(3.0 * (xli - fasx6));
            xldot = xni + m.xfact;
            xnddt = m.del1 * std::cos(xli - fasx2) + 2.0 * m.del2 * std::cos(2.0 * (xli - fasx4)) +
                    3.0 * m.del3 * std::cos(3.0 * (xli - fasx6));
            xnddt *= xldot;
        } else {
            // The perigee is taken at the integrator's own time and not at t, because the
            // derivatives belong to the step's starting point.
            const double xomi = m.el.arg_perigee + m.argpdot * carry.atime;
            const double x2omi = xomi + xomi, x2li = xli + xli;
            xndt = m.d2201 * std::sin(x2omi + xli - g22) + m.d2211 * std::sin(xli - g22) +
                   m.d3210 * std::sin(xomi + xli - g32) + m.d3222 * std::sin(-xomi + xli - g32) +
                   m.d4410 * std::sin(x2omi + x2li - g44) + m.d4422 * std::sin(x2li - g44) +
                   m.d5220 * std::sin(xomi + xli - g52) + m.d5232 * std::sin(-xomi + xli - g52) +
                   m.d5421 * std::sin(xomi + x2li - g54) + m.d5433 * std::sin(-xomi + x2li - g54);
            xldot = xni + m.xfact;
            xnddt = m.d2201 * std::cos(x2omi + xli - g22) + m.d2211 * std::cos(xli - g22) +
                    m.d3210 * std::cos(xomi + xli - g32) + m.d3222 * std::cos(-xomi + xli - g32) +
                    m.d5220 * std::cos(xomi + xli - g52) + m.d5232 * std::cos(-xomi + xli - g52) +
                    2.0 * (m.d4410 * std::cos(x2omi + x2li - g44) + m.d4422 * std::cos(x2li - g44) +
                           m.d5421 * std::cos(xomi + x2li - g54) + m.d5433 * std::cos(-xomi + x2li - g54));
            xnddt *= xldot;
        }
        // The test comes after the derivatives because the remainder needs them at the last whole
        // step. For t = 1000 one step reaches 720 and ft is 280; for t = 720 exactly, the step is
        // still taken and ft is 0.
        if (std::fabs(t - carry.atime) < stepp) {
            ft = t - carry.atime;
            break;
        }
        carry.xli = xli + xldot * delt + xndt * step2;
        carry.xni = xni + xndt * delt + xnddt * step2;
        carry.atime += delt;
    }
    // A Taylor step over the remainder, in local values alone, so that the carry keeps its
    // whole-step state.
    s.nm = carry.xni + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = carry.xli + xldot * ft + xndt * ft * ft * 0.5;
    // Takes the node, perigee and sidereal angle back out of the resonance angle, the reverse of
    // how xlamo was formed. This replaces the linear mean anomaly set above and needs the node and
    // perigee already moved to t.
    if (m.irez != 1)
        s.mm = xl - 2.0 * s.nodem + 2.0 * theta;
    else
        s.mm = xl - s.nodem - s.argpm + theta;
}

// An angle less its whole turns, keeping its sign as fmod does: within
// some 1e-16 of a turn of fmod's exact remainder for the angles of a
// propagation (every use takes it to a sine or a cosine, or adds it to
// others that do).
double turns_off(double x) { return x - twopi * std::trunc(x / twopi); }

// The sine and cosine of an angle `a` turned by d, from those of a: a
// short series for the small turns of the short-period terms.
void turned(double sin_a, double cos_a, double d, double& s, double& c) {
    double sd, cd;
    // At d = 0.01 the first terms left out are about 2e-18 for the sine and 2e-21 for the cosine,
    // below a double's rounding. A NaN fails the comparison, goes through std::sin and so still
    // reaches the final check for finite values.
    if (std::fabs(d) < 1e-2) {
        const double d2 = d * d;
        sd = d * (1.0 - d2 / 6.0 * (1.0 - d2 / 20.0));
        cd = 1.0 - d2 / 2.0 * (1.0 - d2 / 12.0 * (1.0 - d2 / 30.0));
    } else {
        sd = std::sin(d);
        cd = std::cos(d);
    }
    // The inputs are copies, so a caller may pass the same variables as input and output, as the
    // Kepler loop does; writing s first does not disturb c.
    s = sin_a * cd + cos_a * sd;
    c = cos_a * cd - sin_a * sd;
}

// One body's long-period terms at its mean anomaly zm (rad), for an orbit
// of eccentricity ze around the earth.
struct periodic {
    double e, i, l, gh, h;
};

periodic periodic_of(const sgp4_model::lunisolar& k, double zm, double ze) {
    // The body's true anomaly from its mean anomaly, to first order in its eccentricity; for the
    // moon the correction is at most about 0.11 rad.
    const double zf = zm + 2.0 * ze * std::sin(zm);
    const double sinzf = std::sin(zf);
    // f2 equals -cos(2 zf) / 4 and f3 equals -sin(2 zf) / 4, the terms that repeat twice in each
    // of the body's orbits.
    const double f2 = 0.5 * sinzf * sinzf - 0.25;
    const double f3 = -0.5 * sinzf * std::cos(zf);
    return {k.e2 * f2 + k.e3 * f3, k.i2 * f2 + k.i3 * f3, k.l2 * f2 + k.l3 * f3 + k.l4 * sinzf,
            k.gh2 * f2 + k.gh3 * f3 + k.gh4 * sinzf, k.h2 * f2 + k.h3 * f3};
}

// The long-period lunar-solar terms at time t applied to the elements,
// with Lyddane's form of the node and perigee for inclinations below 0.2 rad.
void deep_periodic(const sgp4_model& m, double t, double& ep, double& inclp, double& nodep,
                   double& argpp, double& mp) {
    const periodic sun = periodic_of(m.sun, m.zmos + zns * t, zes);
    const periodic moon = periodic_of(m.moon, m.zmol + znl * t, zel);
    const double pe = sun.e + moon.e, pinc = sun.i + moon.i, pl = sun.l + moon.l;
    double pgh = sun.gh + moon.gh, ph = sun.h + moon.h;

    // Inclination and eccentricity are changed first because the sine and cosine below must be
    // those of the changed inclination.
    inclp += pinc;
    ep += pe;
    const double sinip = std::sin(inclp), cosip = std::cos(inclp);
    // From 0.2 rad, about 11.5 degrees, sin i is large enough to divide by. Below that, or when
    // the change has made the inclination negative, the other branch avoids the division.
    if (inclp >= 0.2) {
        ph /= sinip;
        pgh -= cosip * ph;
        argpp += pgh;
        nodep += ph;
        mp += pl;
    } else {
        const double sinop = std::sin(nodep), cosop = std::cos(nodep);
        // sin i times the sine and cosine of the node: these two stay smooth as the inclination
        // goes to zero, where the node itself loses its meaning.
        double alfdp = sinip * sinop, betdp = sinip * cosop;
        alfdp += ph * cosop + pinc * cosip * sinop;
        betdp += -ph * sinop + pinc * cosip * cosop;
        nodep = std::fmod(nodep, twopi);
        double xls = mp + argpp + cosip * nodep;
        xls += pl + pgh - pinc * nodep * sinip;
        const double xnoh = nodep;
        nodep = std::atan2(alfdp, betdp);
        // The arctangent lies within half a turn of zero, so it is brought back beside the old
        // node. An old node of 6.20 and a new one of -0.05 differ by more than pi, and the new one
        // becomes 6.23. The perigee below takes the node times cos i, where a whole turn too many
        // would not cancel.
        if (std::fabs(xnoh - nodep) > pi) nodep += nodep < xnoh ? twopi : -twopi;
        mp += pl;
        // The perigee is what remains of the longitude sum after the new anomaly and node, so the
        // sum itself is kept.
        argpp = xls - mp - cosip * nodep;
    }
}

// The Brouwer mean motion and semi-major axis from the elements' mean motion.
void recover_mean_motion(sgp4_model& m) {
    // Takes the J2 effect out of the given mean motion with a first estimate of the axis and one
    // refinement, not a loop. It reads m.cosio, so that must be set before, and it needs a
    // positive mean motion and an eccentricity below 1.
    const double e = m.el.eccentricity;
    const double cosio2 = m.cosio * m.cosio;
    const double omeosq = 1.0 - e * e;
    const double ak = std::pow(xke / m.el.mean_motion, x2o3);
    const double d1 = 0.75 * j2 * (3.0 * cosio2 - 1.0) / (std::sqrt(omeosq) * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    m.no = m.el.mean_motion / (1.0 + del);
    m.ao = std::pow(xke / m.no, x2o3);
}

} // namespace

// fix_error_text puts the satellite's label in front and the days since the epoch behind, so each
// text has to read as the middle of that sentence.
const char* sgp4_error_text(sgp4_error e) {
    switch (e) {
    case sgp4_error::none: return "no error";
    case sgp4_error::eccentricity: return "mean eccentricity out of range";
    case sgp4_error::mean_motion: return "mean motion not positive";
    case sgp4_error::perturbed_eccentricity: return "perturbed eccentricity out of range";
    case sgp4_error::semi_latus_rectum: return "semi-latus rectum negative";
    case sgp4_error::decayed: return "satellite decayed";
    case sgp4_error::not_finite: return "no finite position from these elements";
    }
    return "unknown error";
}

sgp4_model sgp4_init(const sgp4_elements& el) {
    sgp4_model m;
    m.el = el;
    const double ecco = el.eccentricity;
    m.cosio = std::cos(el.inclination);
    m.sinio = std::sin(el.inclination);
    // The conditions are negated comparisons so that NaN fails them as well. When both values are
    // bad, the mean motion is the one reported.
    if (!(el.mean_motion > 0.0) || !(ecco >= 0.0 && ecco < 1.0)) {
        m.init_error = el.mean_motion > 0.0 ? sgp4_error::eccentricity : sgp4_error::mean_motion;
        return m;
    }
    // Says that the formulas can be evaluated, not that the epoch's position is good: init_error
    // may still be set at the end without stopping calls for other times.
    m.usable = true;
    recover_mean_motion(m);
    const double cosio2 = m.cosio * m.cosio;
    const double eccsq = ecco * ecco, omeosq = 1.0 - eccsq, rteosq = std::sqrt(omeosq);
    const double ao = m.ao, no = m.no;
    const double con42 = 1.0 - 5.0 * cosio2;
    // This comes to 3 cos^2 i - 1.
    m.con41 = -con42 - cosio2 - cosio2;
    const double po = ao * omeosq, posq = po * po, rp = ao * (1.0 - ecco);
    double jd_ut1 = el.epoch_days1950 + 2433281.5;
    m.gsto = eraGmst82(jd_ut1, 0.0);

    // With a perigee below 220 km the higher powers of time in the drag terms are left out.
    m.simple = rp < 220.0 / re + 1.0;
    // The atmosphere's reference heights, lowered for perigees under 156 km.
    double sfour = 78.0 / re + 1.0;
    double qzms24 = std::pow((120.0 - 78.0) / re, 4);
    const double perige = (rp - 1.0) * re;
    if (perige < 156.0) {
        // sfour is a height in km until the last line of this block turns it into a distance in
        // earth radii. A perigee at 140 km gives 62 km, and one at 90 km the floor of 20 km.
        sfour = perige < 98.0 ? 20.0 : perige - 78.0;
        qzms24 = std::pow((120.0 - sfour) / re, 4);
        sfour = sfour / re + 1.0;
    }
    const double pinvsq = 1.0 / posq;
    const double tsi = 1.0 / (ao - sfour);
    m.eta = ao * ecco * tsi;
    const double etasq = m.eta * m.eta, eeta = ecco * m.eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * no *
        (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
         0.375 * j2 * tsi / psisq * m.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    // cc1 already contains bstar, while cc4 and cc5 do not and are multiplied by it in
    // sgp4_turned_at.
    m.cc1 = el.bstar * cc2;
    double cc3 = 0.0;
    // Divides by the eccentricity, as xmcof does below, so for nearly circular orbits both terms
    // stay at zero.
    if (ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * j3oj2 * no * m.sinio / ecco;
    m.x1mth2 = 1.0 - cosio2;
    m.cc4 = 2.0 * no * coef1 * ao * omeosq *
        (m.eta * (2.0 + 0.5 * etasq) + ecco * (0.5 + 2.0 * etasq) -
         j2 * tsi / (ao * psisq) *
             (-3.0 * m.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
              0.75 * m.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * el.arg_perigee)));
    m.cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * j2 * pinvsq * no;
    const double temp2 = 0.5 * temp1 * j2 * pinvsq;
    const double temp3 = -0.46875 * j4 * pinvsq * pinvsq * no;
    // mdot is the whole rate of the mean anomaly: the mean motion itself plus the corrections for
    // the earth's flattening.
    m.mdot = no + 0.5 * temp1 * rteosq * m.con41 +
             0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    m.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * m.cosio;
    m.nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * m.cosio;
    m.omgcof = el.bstar * cc3 * std::cos(el.arg_perigee);
    m.xmcof = ecco > 1.0e-4 ? -x2o3 * coef * el.bstar / eeta : 0.0;
    m.nodecf = 3.5 * omeosq * xhdot1 * m.cc1;
    m.t2cof = 1.5 * m.cc1;
    // 1 + cos i goes to zero at an inclination of 180 degrees and is divided by next, so it is
    // held at a tiny positive value there.
    const double cp1 = std::fabs(m.cosio + 1.0) > 1.5e-12 ? 1.0 + m.cosio : 1.5e-12;
    m.xlcof = -0.25 * j3oj2 * m.sinio * (3.0 + 5.0 * m.cosio) / cp1;
    m.aycof = -0.5 * j3oj2 * m.sinio;
    // delmo and sinmao are the epoch's values of terms that sgp4_turned_at takes again at t;
    // subtracting them makes those drag terms vanish at t = 0.
    m.delmo = std::pow(1.0 + m.eta * std::cos(el.mean_anomaly), 3);
    m.sinmao = std::sin(el.mean_anomaly);
    m.x7thm1 = 7.0 * cosio2 - 1.0;

    if (twopi / no >= 225.0) {
        m.deep = true;
        // Deep-space orbits use the short drag model whatever their perigee. This has to be set
        // before the test of m.simple below.
        m.simple = true;
        const deep_common c = deep_terms(m, el.epoch_days1950, ecco, el.arg_perigee, el.inclination,
                                         el.node, no);
        // Reads gsto and the three secular rates from the model, so it must come after they are
        // set.
        deep_init(m, c);
    }
    if (!m.simple) {
        // Coefficients of the second to fifth powers of time, each built from the ones before.
        // They are read only when simple is false.
        const double cc1sq = m.cc1 * m.cc1;
        m.d2 = 4.0 * ao * tsi * cc1sq;
        const double temp = m.d2 * tsi * m.cc1 / 3.0;
        m.d3 = (17.0 * ao + sfour) * temp;
        m.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * m.cc1;
        m.t3cof = m.d2 + 2.0 * cc1sq;
        m.t4cof = 0.25 * (3.0 * m.d3 + m.cc1 * (12.0 * m.d2 + 10.0 * cc1sq));
        m.t5cof = 0.2 * (3.0 * m.d4 + 12.0 * m.cc1 * m.d3 + 6.0 * m.d2 * m.d2 +
                         15.0 * cc1sq * (2.0 * m.d2 + cc1sq));
    }
    // A trial at the epoch tells the caller at once about elements that give no good position
    // there. As usable is already set, the trial runs the full computation.
    m.init_error = sgp4_at(m, 0.0).error;
    return m;
}

// With a turn of zero the vectors stay in TEME.
sgp4_state sgp4_at(const sgp4_model& m, double t, sgp4_carry* carry) { return sgp4_turned_at(m, t, 0.0, carry); }

sgp4_state sgp4_turned_at(const sgp4_model& m, double t, double turn, sgp4_carry* carry) {
    sgp4_state out;
    if (!m.usable) {
        out.error = m.init_error;
        return out;
    }
    const sgp4_elements& el = m.el;
    // Secular gravity and drag.
    const double xmdf = el.mean_anomaly + m.mdot * t;
    const double argpdf = el.arg_perigee + m.argpdot * t;
    const double nodedf = el.node + m.nodedot * t;
    const double t2 = t * t;
    mean_state s{el.eccentricity, argpdf, el.inclination, xmdf, nodedf + m.nodecf * t2, m.no};
    // tempa scales the square root of the semi-major axis, tempe is taken off the eccentricity,
    // and templ times the mean motion is added to the mean anomaly.
    double tempa = 1.0 - m.cc1 * t;
    double tempe = el.bstar * m.cc4 * t;
    double templ = m.t2cof * t2;
    if (!m.simple) {
        const double delomg = m.omgcof * t;
        const double sin_xmdf = std::sin(xmdf), cos_xmdf = std::cos(xmdf);
        const double x = 1.0 + m.eta * cos_xmdf;
        const double delm = m.xmcof * (x * x * x - m.delmo);
        const double temp = delomg + delm;
        s.mm = xmdf + temp;
        double sin_mm, cos_mm;
        turned(sin_xmdf, cos_xmdf, temp, sin_mm, cos_mm);
        // What was added to the mean anomaly is taken off the perigee, so their sum is unchanged
        // by this term.
        s.argpm = argpdf - temp;
        const double t3 = t2 * t, t4 = t3 * t;
        tempa -= m.d2 * t2 + m.d3 * t3 + m.d4 * t4;
        tempe += el.bstar * m.cc5 * (sin_mm - m.sinmao);
        templ += m.t3cof * t3 + t4 * (m.t4cof + t * m.t5cof);
    }
    if (m.deep) {
        // Without a caller's carry, a fresh one is used and a resonant orbit is integrated from
        // the epoch on each call.
        sgp4_carry local;
        deep_secular(m, t, s, carry ? *carry : local);
    }
    if (s.nm <= 0.0) {
        out.error = sgp4_error::mean_motion;
        return out;
    }
    // Near the earth the mean motion is the epoch's, and so its axis.
    const double am = (m.deep ? std::pow(xke / s.nm, x2o3) : m.ao) * tempa * tempa;
    // The mean motion is made again from the axis after drag, so that the two agree in the
    // velocity terms.
    const double nm = xke / (am * std::sqrt(am));
    double em = s.em - tempe;
    // A slightly negative eccentricity is accepted and raised to 1e-6 below: -0.0005 goes on,
    // -0.002 is refused. An axis that is not finite is caught here too.
    if (em >= 1.0 || em < -0.001 || !std::isfinite(am)) {
        out.error = sgp4_error::eccentricity;
        return out;
    }
    if (em < 1.0e-6) em = 1.0e-6;
    s.mm += m.no * templ;
    // The sum is formed before whole turns are taken off, and the anomaly is then what remains of
    // it, so the three angles still add up to the same longitude.
    double xlm = s.mm + s.argpm + s.nodem;
    double nodem = turns_off(s.nodem);
    double argpm = turns_off(s.argpm);
    xlm = turns_off(xlm);
    double mm = turns_off(xlm - argpm - nodem);

    // Long-period lunar-solar terms.
    double ep = em, xincp = s.inclm, argpp = argpm, nodep = nodem, mp = mm;
    double sinip = m.sinio, cosip = m.cosio;
    double aycof = m.aycof, xlcof = m.xlcof, con41 = m.con41, x1mth2 = m.x1mth2, x7thm1 = m.x7thm1;
    if (m.deep) {
        deep_periodic(m, t, ep, xincp, nodep, argpp, mp);
        // A negative inclination is the same plane seen from its other node: -0.01 with the node
        // at 1.0 becomes 0.01 with the node at 1.0 + pi, and the perigee moves back by pi to
        // match.
        if (xincp < 0.0) {
            xincp = -xincp;
            nodep += pi;
            argpp -= pi;
        }
        if (ep < 0.0 || ep > 1.0) {
            out.error = sgp4_error::perturbed_eccentricity;
            return out;
        }
        // The lunar-solar terms have changed the inclination, so what sgp4_init derived from it is
        // made again for this instant. Near-earth orbits keep the model's values.
        sinip = std::sin(xincp);
        cosip = std::cos(xincp);
        aycof = -0.5 * j3oj2 * sinip;
        const double cp1 = std::fabs(cosip + 1.0) > 1.5e-12 ? 1.0 + cosip : 1.5e-12;
        xlcof = -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / cp1;
        const double cosisq = cosip * cosip;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    }

    // Long-period periodics of the zonal harmonics, then Kepler's equation.
    const double axnl = ep * std::cos(argpp);
    double temp = 1.0 / (am * (1.0 - ep * ep));
    const double aynl = ep * std::sin(argpp) + temp * aycof;
    const double xl = mp + argpp + nodep + temp * xlcof * axnl;
    // Kepler's equation is solved for the eccentric anomaly plus the perigee, with the
    // eccentricity as the pair axnl, aynl; this form stays regular when the orbit is a circle and
    // has no perigee.
    const double u = turns_off(xl - nodep);
    // Each step's sine and cosine are the last ones turned by the step.
    double eo1 = u, tem5 = 9999.9, sineo1 = std::sin(u), coseo1 = std::cos(u);
    for (int k = 1; std::fabs(tem5) >= 1.0e-12 && k <= 10; ++k) {
        // On the first pass the sine and cosine already belong to u, and tem5 still holds the
        // large starting value that lets the loop begin, which must not be used as a turn.
        if (k > 1)
            turned(sineo1, coseo1, tem5, sineo1, coseo1);
        // tem5 is first the derivative and then, on the next line, the Newton step itself.
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        // Limits a step to 0.95 rad, since at high eccentricity the derivative can be small and a
        // full step would overshoot.
        if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        // When the loop ends the sine and cosine are still those before this last step, which is
        // under 1e-12 rad once it has converged.
        eo1 += tem5;
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    // ecose and esine are the eccentricity times the cosine and sine of the eccentric anomaly, got
    // without finding that anomaly by itself.
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    // Happens when the long-period terms have pushed the eccentricity pair's length above 1. The
    // test must come before the square roots of pl and of 1 - el2.
    if (pl < 0.0) {
        out.error = sgp4_error::semi_latus_rectum;
        return out;
    }
    const double rl = am * (1.0 - ecose);
    const double rdotl = std::sqrt(am) * esine / rl;
    const double rvdotl = std::sqrt(pl) / rl;
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * j2 * temp;
    const double temp2 = temp1 * temp;
    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / xke;
    const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / xke;

    // The argument of latitude and the inclination, each turned by its
    // small short-period term from an angle whose sine and cosine are at
    // hand.
    double sinsu, cossu, sini, cosi;
    {
        // turned expects a sine and cosine of unit length. Rounding and the small remainder of the
        // Kepler loop leave this pair slightly off, so it is divided by its length.
        const double hu = std::sqrt(sinu * sinu + cosu * cosu);
        turned(sinu / hu, cosu / hu, -0.25 * temp2 * x7thm1 * sin2u, sinsu, cossu);
        turned(sinip, cosip, 1.5 * temp2 * cosip * sinip * cos2u, sini, cosi);
    }
    // The frame's turn taken off the node, where the node turns the orbit.
    const double snod = std::sin(xnode - turn), cnod = std::cos(xnode - turn);
    // The u components below are the unit vector towards the satellite, and the v components the
    // one at right angles to it in the orbital plane, along the motion.
    const double xmx = -snod * cosi, xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;
    const double vx = xmx * cossu - cnod * sinsu;
    const double vy = xmy * cossu - snod * sinsu;
    const double vz = sini * cossu;
    // Earth radii per minute, scaled by xke, into km/s: about 7.905, the speed of a circular orbit
    // at one earth radius.
    const double vkmpersec = re * xke / 60.0;
    out.r = {mrt * ux * re, mrt * uy * re, mrt * uz * re};
    // The velocity's axes are turned like the position's, but the earth's own rotation is not
    // taken off: with a turn it is still the speed seen from a frame that does not rotate.
    out.v = {(mvt * ux + rvdot * vx) * vkmpersec, (mvt * uy + rvdot * vy) * vkmpersec,
             (mvt * uz + rvdot * vz) * vkmpersec};
    // Less than one equatorial earth radius from the centre. The vectors are filled in all the
    // same, so a caller has to look at the error before using them.
    if (mrt < 1.0) out.error = sgp4_error::decayed;
    // Comes last so that a value that is not finite takes precedence over decay; a NaN radius
    // would pass the comparison above unnoticed.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(out.r[i]) || !std::isfinite(out.v[i])) out.error = sgp4_error::not_finite;
    return out;
}

} // namespace orbit
