/*
 * Searches a function of one variable by its values alone, without derivatives: for a minimum in a
 * bracket, for a root between two ends, and for the stretch where it is not negative. The last
 * search finds a point inside the stretch and leaves its borders to the root search. Both
 * iterations stop after at most 200 rounds and then give their current point.
 */
#include "math/solve.h"

#include <algorithm>
#include <cmath>
#include <utility>

found_min brent_min(const std::function<double(double)>& f, double a, double b, double tol)
{
    const double gold = 0.5 * (3.0 - std::sqrt(5.0));
    double x = a + gold * (b - a), w = x, v = x;
    double fx = f(x), fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iter = 0; iter < 200; ++iter) {
        const double m = 0.5 * (a + b);
        const double tol1 = tol, tol2 = 2.0 * tol1;
        // The left side plus half the width is x's distance to the farther end, so the loop ends
        // once both ends are within 2 tol of x.
        if (std::fabs(x - m) <= tol2 - 0.5 * (b - a))
            break;
        bool golden = true;
        if (std::fabs(e) > tol1) {
            // p / q becomes the step from x to the turning point of the parabola through x, w and
            // v.
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // The step must be under half the one before last and land inside the bracket; q = 0
            // fails these tests, so the division never meets it.
            if (std::fabs(p) < std::fabs(0.5 * q * etemp) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = x < m ? tol1 : -tol1;
                golden = false;
            }
        }
        if (golden) {
            e = (x >= m ? a : b) - x;
            d = gold * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0.0 ? tol1 : -tol1);
        const double fu = f(u);
        if (fu <= fx) {
            (u >= x ? a : b) = x;
            v = w; fv = fw;
            w = x; fw = fx;
            x = u; fx = fu;
        } else {
            (u < x ? a : b) = u;
            // w and v start equal to x; replacing such duplicates gives the parabola distinct
            // points.
            if (fu <= fw || w == x) {
                v = w; fv = fw;
                w = u; fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u; fv = fu;
            }
        }
    }
    return {x, fx};
}

// f must have opposite signs at a and b, unless one is zero. In the loop b is the estimate, a the
// one before it and c the end across the root.
double brent_root(const std::function<double(double)>& f, double a, double b, double tol)
{
    double fa = f(a), fb = f(b);
    if (fa == 0.0)
        return a;
    if (fb == 0.0)
        return b;
    double c = a, fc = fa, d = b - a, e = d;
    for (int iter = 0; iter < 200; ++iter) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a; fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b; b = c; c = a;
            fa = fb; fb = fc; fc = fa;
        }
        const double tol1 = 0.5 * tol;
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tol1 || fb == 0.0)
            return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            double p, q, r;
            const double s = fb / fa;
            // Two distinct points allow only a straight line: f(0) = -3 and f(1) = 1 give p = 1/3
            // and q = -4/3, a step of -0.25 from 1 to 0.75. Three allow an inverse parabola.
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2.0 * m * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            p = std::fabs(p);
            // Interpolation is kept only if it goes less than three quarters of the way to c and
            // under half the step before last; otherwise the bracket is halved.
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = d;
            }
        } else {
            d = m;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : (m > 0.0 ? tol1 : -tol1);
        fb = f(b);
    }
    return b;
}

// Takes f to be non-negative on a single stretch of lo to hi. The third value of `out` is `at`
// itself when it lies inside, else the stretch's border nearest to it; `out` is left alone on
// false.
bool part_where(const std::function<double(double)>& f, double lo, double hi, double at, double tol,
                found_span& out, int probes)
{
    const bool in_lo = f(lo) >= 0.0, in_hi = f(hi) >= 0.0;
    if (f(at) >= 0.0) {
        out = {in_lo ? lo : brent_root(f, lo, at, tol), in_hi ? hi : brent_root(f, at, hi, tol), at};
        return true;
    }
    // A point inside the interval.
    double inside = 0.0;
    bool found = false;
    auto consider = [&](double x, bool in) {
        if (in && !found) {
            inside = x;
            found = true;
        }
    };
    consider(lo, in_lo);
    consider(hi, in_hi);
    // An end inside is in the one interval; else it is looked for.
    for (int k = 1; !found && k < probes; ++k) {
        const double x = lo + (hi - lo) * k / probes;
        consider(x, f(x) >= 0.0);
    }
    if (!found)
        return false;
    if (inside < at) {
        const double end = brent_root(f, inside, at, tol);
        out = {in_lo ? lo : brent_root(f, lo, inside, tol), end, end};
    } else {
        const double start = brent_root(f, at, inside, tol);
        out = {start, in_hi ? hi : brent_root(f, inside, hi, tol), start};
    }
    return true;
}
