/*
 * Strips zeros only after finding a point, so 130 at prec 0 keeps its zero.
 */
#include "chart/short_num.h"

#include "text/format.h"

std::string short_num(double v, int prec)
{
    std::string t = fixed(v, 0, prec);
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0')
            t.pop_back();
        if (t.back() == '.')
            t.pop_back();
    }
    return t;
}
