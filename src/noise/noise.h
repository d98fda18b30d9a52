// The sun's noise in a receiving dish: how hot the sun is, how much of it
// the main beam picks up at a given offset, and what that does to the link.
//
// Angles are degrees, temperatures kelvin, frequencies GHz. All of these are
// pure functions; the one table behind disc_fraction is built on its first
// use (thread-safe) and never changes afterwards.
#pragma once

// The brightness temperature of the quiet sun at centimetre wavelengths,
// T = 120000 * f^-0.75 K, f in GHz (f > 0; meant for about 1 to 60 GHz).
// 42,800 K at 3.95 GHz, 18,700 K at 11.95 GHz. An active sun is hotter.
// Source: the power-law fit to the quiet sun's microwave spectrum that
// sun-interference calculations use; compare the quiet-sun curve of
// ITU-R Recommendation P.372 (radio noise, extra-terrestrial sources).
double quiet_sun_temp(double freq_ghz);

// The fraction of the sun's brightness temperature that the antenna sees:
// the main beam averaged over the sun's disc,
//     (1 / Omega_A) * integral over the disc of G(psi)/Gmax dOmega,
// for a Gaussian main beam G/Gmax = exp(-4 ln2 psi^2 / hpbw^2), whose solid
// angle is Omega_A = pi hpbw^2 / (4 ln2), on a flat sky (the angles are
// small). The disc has apparent radius `radius_deg` and its centre is
// `offset_deg` from the beam's axis (the sign of the offset does not
// matter); hpbw_deg is the half-power beamwidth. Between 0 and 1: on axis
// 1 - 2^(-(2 radius/hpbw)^2); a beam much narrower than the disc sees 1,
// one much wider (2 radius/hpbw)^2 ln2, the point-source value.
// A radius of 0 or less gives 0; an hpbw of 0 or less is taken as a pencil
// beam (1 inside the disc, 0 outside); NaN in gives NaN.
// Source: the Gaussian approximation of a reflector's main lobe and the
// antenna temperature of an extended source as the pattern-weighted
// average of its brightness, J. D. Kraus, "Radio Astronomy" (2nd ed.,
// 1986), the chapters on antennas and antenna temperature.
//
// Read from a table over u = offset/hpbw and v = radius/hpbw (the log-odds
// of the fraction, cubic in both directions), built once on first use in
// about 1.5 ms; its error is below 0.02 dB in degradation_db, whatever the
// temperatures, for v from 0.003 to 25 (hpbw from about 0.011 to 90 degrees
// at the sun's radius) and every offset. Outside that range of v it
// integrates directly. When the disc's edge is more than 3.8 hpbw from the
// axis it gives 0 (the disc off the axis) or 1 (the axis inside); the true
// value differs by less than 1e-17. It falls as the offset grows; only
// close to the axis of a beam narrower than the disc may it rise by as much
// as 1e-10 of itself.
double disc_fraction(double offset_deg, double radius_deg, double hpbw_deg);

// The same by direct numerical integration (Gauss-Legendre over the rings
// of equal distance from the beam's axis), relative error below 1e-9; about
// a microsecond a call. What the table is built from and checked against.
double disc_fraction_exact(double offset_deg, double radius_deg, double hpbw_deg);

// The rise of the antenna's noise temperature, K: sun_temp * disc_fraction.
double antenna_temp_rise(double sun_temp, double offset_deg, double radius_deg, double hpbw_deg);

// The loss of C/N (equally of Eb/N0 and of G/T) that a rise delta_ta of the
// antenna temperature causes, dB:
//     10 log10(1 + delta_ta / (L * tsys)),  L = 10^(feed_loss_db / 10),
// tsys the clear-sky system noise temperature at the low-noise amplifier's
// input (K, above 0) and L the loss of the feed ahead of it, which
// attenuates the sun's noise. 0 for no rise.
// Source: the textbook noise-temperature budget of a receiving station,
// e.g. G. Maral and M. Bousquet, "Satellite Communications Systems", the
// chapter on the uplink, downlink and overall link (system noise
// temperature, the sun's effect on G/T).
double degradation_db(double delta_ta, double tsys, double feed_loss_db);

// The receive chain's side of the sun's noise, as the user gives it.
struct noise_spec {
    double tsys = 130.0;      // clear-sky system noise temperature, K
    double feed_loss = 0.0;   // dB
    double threshold = 0.0;   // dB of degradation that makes a window; 0 for the geometric rule
    double sun_temp = 0.0;    // K; 0 for the quiet sun at the frequency
};

// The sun's noise at the receiver on one day: the degradation of C/N at a
// separation, dB (degradation_db of antenna_temp_rise, with the quiet sun's
// temperature of freq unless spec names one), and the separation at which
// it falls to a threshold (-1 when the peak never reaches it), degrees.
struct sun_noise {
    noise_spec spec;
    double freq;      // GHz
    double hpbw;      // degrees
    double radius;    // the sun's apparent semi-diameter, degrees
    double db(double sep_deg) const;
    double angle_of(double threshold_db) const;
};
