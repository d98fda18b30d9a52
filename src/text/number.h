// The program's one conversion of typed text to a number.
#pragma once

// Reads a decimal number from the start of `s`: leading white space, an
// optional sign, digits with an optional decimal point, an optional exponent.
// Reading stops at the first character that does not fit. Text without a
// number, and a number too large for a double, give 0. Decimal only: "nan",
// "inf" and hexadecimal give 0 too. The same in every locale.
// When `end` is given it receives where reading stopped (`s` itself when
// there was no number).
double str_to_num(const char* s, const char** end = nullptr);
