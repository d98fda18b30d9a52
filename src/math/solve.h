// One-dimensional searches for the model: the least value of a function
// and a root, on a bracket, to an absolute tolerance in the argument.
#pragma once

#include <functional>

struct found_min {
    double x, fx;
};

// The least value of f on [a, b], by Brent's method (golden section with
// parabolic steps; R. P. Brent, Algorithms for Minimization without
// Derivatives, 1973, ch. 5). f is taken to have one minimum there.
found_min brent_min(const std::function<double(double)>& f, double a, double b, double tol);

// A root of f in [a, b], where f(a) and f(b) differ in sign, by Brent's
// method (ibid., ch. 4).
double brent_root(const std::function<double(double)>& f, double a, double b, double tol);

// The part of [lo, hi] on which f >= 0 that lies nearest `at` (a point of
// [lo, hi]), f being taken to be non-negative on one interval of it at
// most: its ends to tol, and the point of it nearest `at` (at itself when
// f(at) >= 0). Where f is negative at `at` and at both ends, `probes`
// evenly spaced points look for the interval. False: f is negative there
// (or on an interval the probes miss).
struct found_span {
    double lo, hi, near;
};
bool part_where(const std::function<double(double)>& f, double lo, double hi, double at, double tol,
                found_span& out, int probes = 16);
