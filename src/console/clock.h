// The system's date.
#pragma once

#include "console/terminal.h"

// Today's date in the local time zone.
sys_date system_today();
