/*
 * Converts the system clock to a local date with months from 1.
 */
#include "console/clock.h"

#include <ctime>

sys_date system_today()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}
