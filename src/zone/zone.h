// Time zones by their IANA names, read from the system's time zone database
// (the tzdata files under zone_dir). This unit alone knows how the database
// is read; the rest of the program holds a zone as an opaque handle.
//
// Instants are UTC seconds since 1970-01-01 00:00:00 in days of exactly
// 86400 s (POSIX time), as the outage computation gives them. Offsets are
// local time minus UTC, in seconds: -18000 for New York in winter.
//
// A zone once found stays loaded for the life of the program and never
// changes, so offset_at and abbrev_at may be called from any number of
// threads at once, and so may find_zone.
#pragma once

#include "status/outcome.h"

#include <string>
#include <string_view>

// Where the names and the rules come from.
inline constexpr const char zone_dir[] = "/usr/share/zoneinfo";

// The longest zone name the program takes, in bytes. The database's
// longest is 32 ("America/Argentina/ComodRivadavia"); a longer one is
// refused wherever a name is read.
inline constexpr std::size_t zone_name_max = 39;

// A time zone: its name as the database spells it, and the unit's own
// handle to its rules. A default zone is no zone.
struct zone {
    const void* tz = nullptr;
    std::string name;
    explicit operator bool() const { return tz != nullptr; }
};

// The zone of that name, e.g. "America/New_York", spelled exactly as in the
// database. Never throws. An unknown name is refused with a line that
// quotes the name and gives an IANA name as an example; a system without
// the database, or a zone file that cannot be read, is refused with a line
// that says so. No refusal names a folder or a file.
outcome<zone> find_zone(std::string_view name);

// The zone of that name, or no zone when it is refused.
zone zone_or_none(std::string_view name);

// Local time minus UTC at instant utc_s, seconds: the offset in force from
// that instant on (at the instant of a change, the new offset). Past the
// last change that the zone's file lists, the file's closing rule (a POSIX
// TZ string, RFC 8536 section 3.3) goes on giving the yearly changes. No
// zone gives 0. An instant outside the years 1 to 9999 is taken at the
// nearer end of them; NaN is taken as 0.
int offset_at(const zone& z, double utc_s);

// The abbreviation in force at instant utc_s as the database gives it,
// e.g. "EDT", "AEST", "-04" or "+0545"; empty for no zone.
std::string abbrev_at(const zone& z, double utc_s);

// An offset in seconds as ISO 8601 writes it, in the same sign (local minus
// UTC): "-04:00", "+05:45", "+00:00"; seconds are added only when there
// are some, as in "-00:44:30".
std::string offset_text(int seconds);
