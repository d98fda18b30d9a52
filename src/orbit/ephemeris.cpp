#include "orbit/ephemeris.h"

#include "math/constants.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace orbit {
namespace {

// The earth's rotation rate, rad/s: the rate of the earth rotation angle
// (IERS Conventions 2010, eq. 5.15).
constexpr double earth_rate = 2.0 * pi * 1.00273781191135448 / day_s;
constexpr double earth_gm = 398600.4418; // km^3/s^2, WGS84

// Node spacing, seconds, of the celestial-to-intermediate matrix: it turns
// with precession and nutation, whose fastest terms of any size have
// periods of days (13.7 days, 0.23"), so a straight line between nodes six hours apart is
// some 8 cm off at the geostationary radius at worst.
constexpr double node_step = 6.0 * 3600.0;

using mat3 = double[3][3];

void mul(const mat3& m, const vec3& a, vec3& out) {
    for (int i = 0; i < 3; ++i) out[std::size_t(i)] = m[i][0] * a[0] + m[i][1] * a[1] + m[i][2] * a[2];
}

// The IAU 2006/2000A celestial-to-intermediate matrix at UTC instant t.
void c2i_at(double t, mat3& m) {
    const double days = std::floor(t / day_s);
    double tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
    if (eraUtctai(unix_jd + days, (t - days * day_s) / day_s, &tai1, &tai2) < 0 || eraTaitt(tai1, tai2, &tt1, &tt2) != 0) {
        tt1 = unix_jd + days;
        tt2 = (t - days * day_s + 69.184) / day_s;
    }
    eraC2i06a(tt1, tt2, m);
}

// The velocity seen from the rotating earth, from the rotated inertial one.
vec3 relative_velocity(const vec3& v_turned, const vec3& r_fixed) {
    return {v_turned[0] + earth_rate * r_fixed[1], v_turned[1] - earth_rate * r_fixed[0], v_turned[2]};
}

// Rotates about the pole by the angle of cosine c and sine s (the frame
// turning by it): r' = R3(a) r.
vec3 turn(double c, double s, const vec3& r) {
    return {c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2]};
}

// A state's position and velocity seen from a frame turned by angle a
// from the one they are given in, which turns at the earth's rate.
void turn_state(double a, const vec3& r, const vec3& v, ephemeris_state& out) {
    const double c = std::cos(a), s = std::sin(a);
    out.r = turn(c, s, r);
    out.v = relative_velocity(turn(c, s, v), out.r);
}

double era_at(double t) {
    const double days = std::floor(t / day_s);
    return eraEra00(unix_jd + days, (t - days * day_s) / day_s);
}

double gmst82_at(double t) {
    const double days = std::floor(t / day_s);
    return eraGmst82(unix_jd + days, (t - days * day_s) / day_s);
}

// The segment that holds t: the last whose useable span does.
const ephemeris_segment* segment_at(const ephemeris& e, double t) {
    for (auto it = e.segments.rbegin(); it != e.segments.rend(); ++it)
        if (t >= it->useable_start && t <= it->useable_stop) return &*it;
    return nullptr;
}

// States absurdly bunched (microseconds apart among others years apart)
// can carry the weights past what a double holds: no position there.
bool finite(const vec3& r) { return std::isfinite(r[0]) && std::isfinite(r[1]) && std::isfinite(r[2]); }

} // namespace

int states_used(const ephemeris_segment& s) {
    int n = 2;
    if (s.method == interpolation::lagrange) n = s.degree + 1;
    if (s.method == interpolation::hermite) n = (s.degree + 2) / 2;
    return std::clamp(n, 2, std::max(2, int(s.states.size())));
}

bool ephemeris_at(const ephemeris& e, double t, vec3& r) {
    const ephemeris_segment* s = segment_at(e, t);
    if (s == nullptr || s->states.empty()) return false;
    const auto& st = s->states;
    if (st.size() == 1) {
        r = st[0].r;
        return true;
    }
    const int n = std::min(states_used(*s), int(st.size()));
    // The first state after t, and a window of n states around the pair that holds it.
    const auto after = std::upper_bound(st.begin(), st.end(), t,
                                        [](double x, const ephemeris_state& y) { return x < y.t; });
    const int i = std::clamp(int(after - st.begin()) - 1, 0, int(st.size()) - 2);
    const int from = std::clamp(i + 1 - n / 2, 0, int(st.size()) - n);
    const ephemeris_state* w = st.data() + from;

    r = {0.0, 0.0, 0.0};
    if (s->method != interpolation::hermite) {
        for (int j = 0; j < n; ++j) {
            double l = 1.0;
            for (int k = 0; k < n; ++k)
                if (k != j) l *= (t - w[k].t) / (w[j].t - w[k].t);
            for (std::size_t c = 0; c < 3; ++c) r[c] += l * w[j].r[c];
        }
        return finite(r);
    }
    // Hermite: each state's basis polynomial squared, corrected so that
    // both the position and its rate are met at every state.
    for (int j = 0; j < n; ++j) {
        double l = 1.0, dl = 0.0;
        for (int k = 0; k < n; ++k)
            if (k != j) {
                l *= (t - w[k].t) / (w[j].t - w[k].t);
                dl += 1.0 / (w[j].t - w[k].t);
            }
        const double dt = t - w[j].t;
        const double a = (1.0 - 2.0 * dl * dt) * l * l, b = dt * l * l;
        for (std::size_t c = 0; c < 3; ++c) r[c] += a * w[j].r[c] + b * w[j].v[c];
    }
    return finite(r);
}

double ephemeris_start(const ephemeris& e) {
    double t = INFINITY;
    for (const auto& s : e.segments) t = std::min(t, s.useable_start);
    return t;
}

double ephemeris_stop(const ephemeris& e) {
    double t = -INFINITY;
    for (const auto& s : e.segments) t = std::max(t, s.useable_stop);
    return t;
}

void to_earth_fixed(state_frame f, std::vector<ephemeris_state>& states) {
    if (f == state_frame::itrf) return;
    if (f == state_frame::teme) {
        for (auto& s : states) turn_state(gmst82_at(s.t), vec3(s.r), vec3(s.v), s);
        return;
    }
    // The matrix at the nodes either side of each state, kept while the
    // states stay between the same two.
    double node = NAN;
    mat3 m0{}, m1{};
    for (auto& s : states) {
        const double k = std::floor(s.t / node_step) * node_step;
        if (k != node) {
            if (k == node + node_step) {
                std::copy(&m1[0][0], &m1[0][0] + 9, &m0[0][0]);
            } else {
                c2i_at(k, m0);
            }
            c2i_at(k + node_step, m1);
            node = k;
        }
        const double u = (s.t - k) / node_step;
        mat3 m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = m0[i][j] + u * (m1[i][j] - m0[i][j]);
        vec3 r, v;
        mul(m, s.r, r);
        mul(m, s.v, v);
        turn_state(era_at(s.t), r, v, s);
    }
}

void orbit_shape(const vec3& r, const vec3& v, double& revs_per_day, double& eccentricity, double& inclination_deg) {
    const double rn = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const vec3 h{r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
    const double hn = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    inclination_deg = hn > 0.0 ? std::acos(std::clamp(h[2] / hn, -1.0, 1.0)) * deg_per_rad : 0.0;
    const double inv_a = 2.0 / rn - v2 / earth_gm;
    revs_per_day = inv_a > 0.0 ? std::sqrt(earth_gm * inv_a * inv_a * inv_a) * day_s / (2.0 * pi) : 0.0;
    const double rv = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
    vec3 e;
    for (std::size_t c = 0; c < 3; ++c) e[c] = ((v2 - earth_gm / rn) * r[c] - rv * v[c]) / earth_gm;
    eccentricity = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

} // namespace orbit
