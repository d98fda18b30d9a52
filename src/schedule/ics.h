// The schedule as a calendar that people subscribe to: iCalendar text
// (RFC 5545), one event per outage window, every time in UTC so that no
// time zone definition is needed.
#pragma once

#include "outage/season.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// One outage window as an event. The start and end are those of the event,
// with the safety margin already applied: the calendar widens nothing.
struct ics_event {
    std::string dish, satellite;
    std::string date;          // the local date of the peak's row, "YYYY-MM-DD" (the UID's)
    std::string peak_date;     // the local date the peak falls on (empty: date)
    std::string peak_local;    // the local clock time of the peak, "hh:mm:ss"
    std::string utc_offset;    // the local offset at the peak, "-04:00"
    utc_time start = 0.0;      // the event: the window widened by the margin
    utc_time peak = 0.0;
    utc_time end = 0.0;
    double window_seconds = 0.0; // the outage's own length, margins left out
    double pad_minutes = 0.0;  // the margin on each side, for the description
    double peak_db = NAN;      // degradation at the peak, dB; NaN: not computed
    double elements_age_days = NAN;   // of a satellite of elements more than 30 days from its epoch; else NaN
};

struct ics_options {
    utc_time stamp = 0.0;      // DTSTAMP of every event: when the calendar was made
    int alarm_minutes = -1;    // a reminder this many minutes before each start; < 0: none
};

// The whole calendar: VCALENDAR (VERSION 2.0, PRODID, CALSCALE GREGORIAN)
// with one VEVENT per event, in the order given. Times are whole seconds,
// rounded to the nearest. Text is escaped and every line folded at 75
// octets and ended with CRLF.
//
// The UID of an event is stable from run to run: the 16 lower-case hex
// digits of the 64-bit FNV-1a hash of the dish name, the satellite name and
// the local date of the peak (each preceded by its length in decimal and a
// colon), then "@heliotab". Should the same dish, satellite and date come
// again in one calendar (a clock put back across a day's edge), the n-th
// (n >= 2) hashes "#n" after the date; the events of a schedule come in the
// order they start, and ics_repeats counts them so.
std::string ics_calendar(const std::vector<ics_event>& events, const ics_options& opt);

// The same calendar a piece at a time: the head, each event as the n-th of
// its dish, satellite and date, and the tail.
std::string ics_head();
std::string ics_event_text(const ics_event& e, int n, const ics_options& opt);
std::string ics_tail();

// Which time an event's dish, satellite and date come in a calendar (1,
// 2, ...), for events given in the order they start. Holds only the last
// three days' events, so that a calendar of any length takes little room.
class ics_repeats {
public:
    int next(const ics_event& e);

private:
    using key = std::tuple<std::string, std::string, std::string>;
    std::map<key, std::pair<int, utc_time>> count_;   // times seen, the latest start
    std::deque<std::pair<utc_time, key>> recent_;     // in the order they came
};

// A TEXT value escaped: backslash, semicolon and comma get a backslash,
// a line break (LF, CRLF or CR) becomes \n; other control characters but
// the tab are left out.
std::string ics_escape(std::string_view text);

// One content line, folded: at most 75 octets a line, never inside a UTF-8
// sequence, each continuation starting with one blank; every line ends in
// CRLF.
std::string ics_fold(std::string_view line);

// The UID of an event (see ics_calendar), for the n-th time (from 1) the
// same dish, satellite and date come in one calendar.
std::string ics_uid(std::string_view dish, std::string_view satellite, std::string_view date, int n = 1);

// An instant as DATE-TIME in UTC: "YYYYMMDDTHHMMSSZ", to the nearest second.
std::string ics_time(utc_time t);
