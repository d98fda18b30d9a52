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
