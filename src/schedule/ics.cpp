/*
 * Turns outage events into iCalendar text. Each event passes through ics_repeats for its number
 * among equals, then through ics_event_text, which escapes the free text and sends each property
 * through content_line to be folded and ended. Instants are rounded to whole seconds before they
 * are split into date and clock. The repeat counter carries state from event to event, so events
 * must come in order of their start.
 */
#include "schedule/ics.h"

#include "math/constants.h"
#include "text/format.h"
#include "outage/local.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {


// The day since 1970 and the second within it of whole seconds since 1970.
std::int32_t day_of(long long s)
{
    // Rounds down for negative seconds too: -1 is day -1, which leaves second_of_day the last
    // second of that day instead of a negative number.
    return static_cast<std::int32_t>(s >= 0 ? s / day_whole_s : -((-s + day_whole_s - 1) / day_whole_s));
}
long second_of_day(long long s)
{
    return static_cast<long>(s - static_cast<long long>(day_of(s)) * day_whole_s);
}

// 64-bit FNV-1a (Fowler, Noll and Vo), offset basis and prime as published.
std::uint64_t fnv1a(std::string_view s, std::uint64_t h = 0xcbf29ce484222325ULL)
{
    // Bytes are taken as unsigned: a sign-extended byte above 0x7F would change the high bits of
    // the hash and so the UID. The product wraps modulo 2^64, as the hash needs.
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Fills from the last digit backwards and keeps leading zeros, so the result has 16 digits for any
// v.
std::string hex16(std::uint64_t v)
{
    const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4)
        s[static_cast<std::size_t>(i)] = digits[v & 0xF];
    return s;
}

// The length keeps neighbouring fields apart: "ab" and "c" give "2:ab1:c", while "a" and "bc" give
// "1:a2:bc".
std::string length_prefixed(std::string_view s)
{
    return std::to_string(s.size()) + ":" + std::string(s);
}

// "11 min 27 s", "45 s", "1 h 2 min 5 s" of a length in seconds.
std::string spoken_length(double seconds)
{
    // Rounded before it is split, so 59.6 reads "1 min 0 s" and not "60 s"; a negative length
    // counts as zero.
    long long s = std::llround(seconds < 0 ? 0.0 : seconds);
    std::string out;
    if (s >= 3600)
        out += std::to_string(s / 3600) + " h ";
    if (s >= 60)
        out += std::to_string(s / 60 % 60) + " min ";
    return out + std::to_string(s % 60) + " s";
}

std::string minutes_text(double m)
{
    return m == std::floor(m) ? std::to_string(static_cast<long long>(m)) : fixed(m, 0, 1);
}

} // namespace

std::string ics_escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\;"; break;
        case ',': out += "\\,"; break;
        case '\n': out += "\\n"; break;
        case '\r':
            // Skips the LF of a CRLF pair, which would otherwise add a second break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        default:
            // Without the cast, UTF-8 bytes above 0x7F would be negative where char is signed, and
            // would be dropped as control characters.
            if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t')
                out.push_back(c);
        }
    }
    return out;
}

std::string ics_fold(std::string_view line)
{
    constexpr std::size_t limit = 75;
    std::string out;
    std::size_t room = limit;   // octets the current line may still take
    // A line of exactly 75 octets stays whole. The strict comparison also keeps line[cut] inside
    // the text when cut equals room.
    while (line.size() > room) {
        std::size_t cut = room;
        // Back up to the first byte of a character (never below one byte of
        // progress, which only a malformed run of continuation bytes needs).
        while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        // The leading blank counts toward the limit, so later pieces hold 74 octets: 160 ASCII
        // octets split into 75, 74 and 11.
        room = limit - 1;
    }
    out.append(line);
    out += "\r\n";
    return out;
}

std::string ics_uid(std::string_view dish, std::string_view satellite, std::string_view date, int n)
{
    std::string key = length_prefixed(dish) + length_prefixed(satellite) + length_prefixed(date);
    // The first occurrence hashes without a suffix, so its UID does not depend on whether a repeat
    // follows.
    if (n >= 2)
        key += "#" + std::to_string(n);
    return hex16(fnv1a(key)) + "@heliotab";
}

std::string ics_time(utc_time t)
{
    // Rounding comes before the split, so that half a second before midnight carries into the next
    // date as well as the clock.
    const long long s = std::llround(t);
    const std::string date = iso_date(day_of(s) + unix_jdn);   // YYYY-MM-DD
    const std::string clock = clock_text(second_of_day(s));   // hh:mm:ss
    return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) + "T" + clock.substr(0, 2) +
           clock.substr(3, 2) + clock.substr(6, 2) + "Z";
}

namespace {

// The value goes in as given; free text must already have been through ics_escape, or its line
// breaks would end the property early.
std::string content_line(std::string_view name, std::string_view value)
{
    std::string l(name);
    l += ':';
    l += value;
    return ics_fold(l);
}

} // namespace

std::string ics_head()
{
    return content_line("BEGIN", "VCALENDAR") + content_line("VERSION", "2.0") +
           content_line("PRODID", "-//Heliotab//Heliotab " HELIOTAB_VERSION "//EN") +
           content_line("CALSCALE", "GREGORIAN") + content_line("METHOD", "PUBLISH");
}

std::string ics_tail() { return content_line("END", "VCALENDAR"); }

std::string ics_event_text(const ics_event& e, int n, const ics_options& opt)
{
    std::string out;
    auto line = [&](std::string_view name, std::string_view value) { out += content_line(name, value); };
    const std::string summary = "Sun outage: " + e.dish + " on " + e.satellite;
    // The description is built with plain line breaks and escaped once, when its property is
    // written; escaping the parts earlier would double the backslashes.
    std::string desc = "Dish " + e.dish + ", satellite " + e.satellite + ".\n";
    desc += "Peak " + (e.peak_date.empty() ? e.date : e.peak_date) + " " + e.peak_local + " local (UTC" + e.utc_offset + "), " +
            clock_text(second_of_day(std::llround(e.peak))) + " UTC.\n";
    desc += "Outage " + spoken_length(e.window_seconds) + ".\n";
    desc += std::isnan(e.peak_db) ? std::string("Degradation at the peak not computed.")
                                  : "Degradation at the peak " + fixed(e.peak_db, 0, 1) + " dB.";
    if (e.pad_minutes > 0)
        desc += "\nThe event starts " + minutes_text(e.pad_minutes) + " min before the outage and ends " +
                minutes_text(e.pad_minutes) + " min after it.";
    // NaN means no warning. The sign tells the direction: -40 reads "40 days after the outage", 40
    // reads "40 days before".
    if (!std::isnan(e.elements_age_days))
        desc += "\nSTALE: the satellite's elements date from " + fixed(std::fabs(e.elements_age_days), 0, 0) +
                " days " + (e.elements_age_days < 0 ? "after" : "before") + " the outage; its times may be minutes out.";
    line("BEGIN", "VEVENT");
    line("UID", ics_uid(e.dish, e.satellite, e.date, n));
    line("DTSTAMP", ics_time(opt.stamp));
    line("DTSTART", ics_time(e.start));
    // An event ends after it starts, though a window of under a second
    // rounds to none.
    line("DTEND", ics_time(std::max(e.end, std::round(e.start) + 1.0)));
    line("SUMMARY", ics_escape(summary));
    line("DESCRIPTION", ics_escape(desc));
    line("TRANSP", "TRANSPARENT");
    // Zero still gives an alarm, at the start itself; only a negative number leaves it out.
    if (opt.alarm_minutes >= 0) {
        line("BEGIN", "VALARM");
        line("TRIGGER", "-PT" + std::to_string(opt.alarm_minutes) + "M");
        line("ACTION", "DISPLAY");
        line("DESCRIPTION", ics_escape(summary));
        line("END", "VALARM");
    }
    line("END", "VEVENT");
    return out;
}

int ics_repeats::next(const ics_event& e)
{
    // Events come in the order they start; one whose start is long past
    // can have no more events of its dish, satellite and date after it.
    constexpr double kept = 3 * day_s;
    while (!recent_.empty() && recent_.front().first < e.start - kept) {
        auto it = count_.find(recent_.front().second);
        // A key seen again has a later start in count_ than in this old record, so its count stays
        // until its newest record expires.
        if (it != count_.end() && it->second.second <= recent_.front().first)
            count_.erase(it);
        recent_.pop_front();
    }
    auto key = std::make_tuple(e.dish, e.satellite, e.date);
    // A new key starts from a zero count, so its first event returns 1. The map copies the key
    // here, which leaves the local one free to be moved into recent_ below.
    auto& [n, last] = count_[key];
    ++n;
    last = e.start;
    recent_.emplace_back(e.start, std::move(key));
    return n;
}

std::string ics_calendar(const std::vector<ics_event>& events, const ics_options& opt)
{
    std::string out = ics_head();
    ics_repeats repeats;
    // One counter serves the whole calendar, and next is called once for each event, since every
    // call raises the count.
    for (const ics_event& e : events)
        out += ics_event_text(e, repeats.next(e), opt);
    return out + ics_tail();
}
