// The calendar: its lines as a calendar program reads them (folded, CRLF,
// escaped), times in UTC, and UIDs that stay the same from run to run.
#include "schedule/ics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The physical lines of the text, each without its CRLF; fails on an LF
// without a CR before it and on text after the last CRLF.
std::vector<std::string> crlf_lines(const std::string& text)
{
    // Both failures here are non-fatal, so a caller still gets every line that could be cut and
    // its own checks run on as well.
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos) {
            ADD_FAILURE() << "text after the last line end";
            // Going on with npos would wrap lf + 1 round to 0 and start the text over without end.
            break;
        }
        // The test lf > at comes first because on an empty line the octet before the LF belongs to
        // the line before, or lies outside the text.
        EXPECT_TRUE(lf > at && text[lf - 1] == '\r') << "a bare LF after: " << text.substr(at, lf - at);
        // The CR is cut off only where there is one: "ab\r\n" and "ab\n" both give "ab", the
        // second with a failure noted above.
        out.push_back(text.substr(at, lf > at && text[lf - 1] == '\r' ? lf - 1 - at : lf - at));
        at = lf + 1;
    }
    return out;
}

// Content lines again, the folds undone.
std::vector<std::string> unfolded(const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& l : crlf_lines(text)) {
        // Only the one blank of the fold is dropped, so a space of the content that happens to
        // follow it survives. A blank on the very first line has nothing to join and is kept.
        if (!l.empty() && l[0] == ' ' && !out.empty())
            out.back() += l.substr(1);
        else
            out.push_back(l);
    }
    return out;
}

// ---- folding ---------------------------------------------------------------

struct fold_case {
    const char* name;
    std::string line;
    std::vector<std::size_t> octets;   // of each physical line, the fold's blank included
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// fold_case. Failures then show the case's name.
void PrintTo(const fold_case& c, std::ostream* os) { *os << c.name; }

std::string times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The first line has room for 75 octets of content, each later one for 74 after its blank. So 159
// letters give 75, 1 + 74 and 1 + 10. Forty characters of four octets give 18 on the first line
// (72, as a 19th would make 76), 18 more on the second (1 + 72) and the last 4 on the third (1 +
// 16).
const fold_case fold_cases[] = {
    {"short", "SUMMARY:x", {9}},
    {"exactly 75", std::string(75, 'a'), {75}},
    {"76", std::string(76, 'a'), {75, 2}},
    {"three lines", std::string(75 + 74 + 10, 'a'), {75, 75, 11}},
    // A two-octet character that would straddle octet 75 goes to the next line.
    {"e acute at the edge", std::string(74, 'a') + "\xC3\xA9" + "b", {74, 4}},
    {"euro signs", times("\xE2\x82\xAC", 30), {75, 16}},
    {"a four-octet character at the edge", std::string(73, 'a') + "\xF0\x9F\x9B\xB0" + "z", {73, 6}},
    {"nothing but four-octet characters", times("\xF0\x9F\x9B\xB0", 40), {72, 73, 17}},
};

class fold : public testing::TestWithParam<fold_case> {};

TEST_P(fold, keeps_lines_within_75_octets_and_characters_whole)
{
    const fold_case& c = GetParam();
    const std::string text = ics_fold(c.line);
    std::vector<std::string> lines = crlf_lines(text);
    std::vector<std::size_t> sizes;
    // This has to be a reference: the loop tells the first line, which has no blank, from the
    // others by its address.
    for (const std::string& l : lines) {
        sizes.push_back(l.size());
        EXPECT_LE(l.size(), 75u);
        // No line starts inside a character (after the fold's blank).
        std::size_t first = &l == &lines[0] ? 0 : 1;
        if (l.size() > first) {
            // In UTF-8 the octets after a character's first have the top bits 10. 0xA9, the second
            // half of an e acute, masks to 0x80 and fails; its first half, 0xC3, masks to 0xC0 and
            // passes.
            EXPECT_NE(static_cast<unsigned char>(l[first]) & 0xC0, 0x80);
        }
    }
    EXPECT_EQ(sizes, c.octets);
    // More than one line here would mean a continuation without its leading blank. The assertion
    // also guards the index below.
    ASSERT_EQ(unfolded(text).size(), 1u);
    EXPECT_EQ(unfolded(text)[0], c.line);
}

INSTANTIATE_TEST_SUITE_P(lines, fold, testing::ValuesIn(fold_cases));

// ---- escaping --------------------------------------------------------------

TEST(ics_escape, escapes_the_separators_and_line_breaks)
{
    // CRLF, a lone CR and a lone LF each become a single \n, so CRLF must be taken as a pair. Of
    // the control characters shown, the tab stays and the bell is dropped.
    struct {
        std::string in, out;
    } cases[] = {
        {"North, big; \\ one", "North\\, big\\; \\\\ one"},
        {"two\nlines", "two\\nlines"},
        {"crlf\r\nand cr\rend", "crlf\\nand cr\\nend"},
        {"tab\tstays, bell\a goes", "tab\tstays\\, bell goes"},
        {"Zürich ☀", "Zürich ☀"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ics_escape(c.in), c.out) << c.in;
}

// ---- times and UIDs --------------------------------------------------------

TEST(ics_time, is_utc_to_the_nearest_second)
{
    // Halves round up: 398.5 gives the same second as 399.0, and 399.49 falls back to it. Rounding
    // must come before the split into date and time, since 1803945599.6 carries from 23:59:59 on 1
    // March into the next day.
    struct {
        double t;
        const char* text;
    } cases[] = {
        {0.0, "19700101T000000Z"},
        {699300399.0, "19920228T180639Z"},
        {699300398.5, "19920228T180639Z"},
        {699300399.49, "19920228T180639Z"},
        {1803945599.6, "20270302T000000Z"},
        {951825600.0, "20000229T120000Z"},
        {-631152000.0, "19500101T000000Z"},
        {2556143999.0, "20501231T235959Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ics_time(c.t), c.text) << c.t;
}

TEST(ics_uid, is_the_same_for_the_same_dish_satellite_and_date_and_differs_otherwise)
{
    const std::string a = ics_uid("North", "SAT 87W", "2027-03-01");
    EXPECT_EQ(a, ics_uid("North", "SAT 87W", "2027-03-01"));
    EXPECT_EQ(a.size(), 16u + std::string("@heliotab").size());
    EXPECT_EQ(a.substr(16), "@heliotab");
    // The first character that is no lowercase hex digit is the @ at 16, so the sixteen before it
    // all are.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), 16u);
    // Equal UIDs would collapse in the set, so a size of 6 proves every pair different. "North" +
    // "SAT 87W" and "NorthS" + "AT 87W" join to the same text, so the UID must depend on where one
    // field ends.
    const std::set<std::string> uids = {
        a,
        ics_uid("North2", "SAT 87W", "2027-03-01"),
        ics_uid("North", "SAT 87E", "2027-03-01"),
        ics_uid("North", "SAT 87W", "2027-03-02"),
        ics_uid("NorthS", "AT 87W", "2027-03-01"),   // the same letters, split elsewhere
        ics_uid("North", "SAT 87W", "2027-03-01", 2),
    };
    EXPECT_EQ(uids.size(), 6u);
}

// ---- the calendar ------------------------------------------------------------

ics_event event(std::string dish, std::string date, double start)
{
    ics_event e;
    e.dish = std::move(dish);
    e.satellite = "SAT 87W";
    e.date = std::move(date);
    // Fixed text, whatever the start: it agrees with the peak for a start of 699300195, which is
    // 18:03:15 UTC, plus 204 s, at five hours behind UTC.
    e.peak_local = "13:06:39";
    e.utc_offset = "-05:00";
    e.start = start;
    e.peak = start + 204.0;
    e.end = start + 407.0;
    e.window_seconds = 407.0;
    e.peak_db = 12.34;
    return e;
}

TEST(ics_calendar, is_a_folded_crlf_calendar_with_one_event_a_window)
{
    // The long name of three-octet characters forces the summary to fold among them. The last two
    // events share dish, satellite and date, which only a running number can tell apart.
    std::vector<ics_event> events = {
        event("North, \"big\" one ☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀", "1992-02-28", 699300195.0),
        event("B", "1992-02-28", 699300300.4),
        event("B", "1992-02-28", 699386700.0),   // the same local date again
    };
    events[1].peak_db = NAN;
    events[1].pad_minutes = 10;
    ics_options opt;
    // A fixed stamp lets the second call at the end give the same text.
    opt.stamp = 1803945599.0;
    const std::string text = ics_calendar(events, opt);
    for (const std::string& l : crlf_lines(text))
        EXPECT_LE(l.size(), 75u) << l;

    std::vector<std::string> lines = unfolded(text);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "BEGIN:VCALENDAR");
    EXPECT_EQ(lines[1], "VERSION:2.0");
    EXPECT_EQ(lines[2].rfind("PRODID:", 0), 0u);
    EXPECT_EQ(lines[3], "CALSCALE:GREGORIAN");
    EXPECT_EQ(lines.back(), "END:VCALENDAR");

    // The events' properties, in order.
    std::vector<std::vector<std::string>> ev;
    for (const std::string& l : lines) {
        // Lines before the first event are skipped. END:VCALENDAR ends up in the last event's
        // list, where no lookup below asks for it.
        if (l == "BEGIN:VEVENT")
            ev.emplace_back();
        else if (!ev.empty() && l != "END:VEVENT")
            ev.back().push_back(l);
    }
    ASSERT_EQ(ev.size(), 3u);
    // The colon is part of the match, so a property written with parameters would come back as
    // "(none)".
    auto prop = [](const std::vector<std::string>& e, const std::string& name) {
        for (const std::string& l : e)
            if (l.rfind(name + ":", 0) == 0)
                return l.substr(name.size() + 1);
        return std::string("(none)");
    };
    EXPECT_EQ(prop(ev[0], "DTSTART"), "19920228T180315Z");
    EXPECT_EQ(prop(ev[0], "DTEND"), "19920228T181002Z");
    EXPECT_EQ(prop(ev[0], "DTSTAMP"), "20270301T235959Z");
    EXPECT_EQ(prop(ev[0], "SUMMARY"),
              "Sun outage: North\\, \"big\" one ☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀☀ on SAT 87W");
    const std::string d0 = prop(ev[0], "DESCRIPTION");
    EXPECT_NE(d0.find("Peak 1992-02-28 13:06:39 local (UTC-05:00)\\, 18:06:39 UTC."), std::string::npos) << d0;
    EXPECT_NE(d0.find("Outage 6 min 47 s."), std::string::npos) << d0;
    EXPECT_NE(d0.find("Degradation at the peak 12.3 dB."), std::string::npos) << d0;
    EXPECT_EQ(d0.find("before the outage"), std::string::npos) << d0;
    const std::string d1 = prop(ev[1], "DESCRIPTION");
    EXPECT_NE(d1.find("not computed"), std::string::npos) << d1;
    EXPECT_NE(d1.find("10 min before the outage"), std::string::npos) << d1;
    // BEGIN:VEVENT itself is never stored, so a BEGIN found here could only open something nested
    // in the event, such as an alarm.
    EXPECT_EQ(prop(ev[0], "BEGIN"), "(none)") << "no alarm unless asked for";

    std::set<std::string> uids;
    for (const auto& e : ev)
        uids.insert(prop(e, "UID"));
    EXPECT_EQ(uids.size(), 3u);
    // The first event of a repeated date keeps the plain UID; the later one has to differ.
    EXPECT_EQ(prop(ev[1], "UID"), ics_uid("B", "SAT 87W", "1992-02-28"));
    EXPECT_EQ(ics_calendar(events, opt), text) << "the same calendar from the same windows";
}

TEST(ics_calendar, gives_each_event_an_alarm_when_asked)
{
    ics_options opt;
    opt.alarm_minutes = 30;
    std::vector<std::string> lines = unfolded(ics_calendar({event("A", "1992-02-28", 699300195.0)}, opt));
    const std::vector<std::string> alarm = {"BEGIN:VALARM", "TRIGGER:-PT30M", "ACTION:DISPLAY",
                                            "DESCRIPTION:Sun outage: A on SAT 87W", "END:VALARM", "END:VEVENT"};
    auto at = std::find(lines.begin(), lines.end(), "BEGIN:VALARM");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 6), alarm);
}

// A pass a few minutes past local midnight may stand on the row of the
// date before it: its UID keeps that row's date, while the description
// gives the local date and time the peak falls on.
TEST(ics_calendar, describes_the_peak_on_its_own_date)
{
    // The peak, 204 s after this start, is at 18:06 UTC on the 27th; 5 h 54 min more takes it just
    // past local midnight, into the 28th.
    ics_event e = event("A", "2026-02-27", 1772215386.0);
    e.peak_date = "2026-02-28";
    e.peak_local = "00:00:38";
    e.utc_offset = "+05:54";
    std::string text;
    for (const std::string& l : unfolded(ics_calendar({e}, {})))
        text += l + "\n";
    EXPECT_NE(text.find("Peak 2026-02-28 00:00:38 local (UTC+05:54)"), std::string::npos) << text;
    EXPECT_NE(text.find("UID:" + ics_uid("A", "SAT 87W", "2026-02-27", 1)), std::string::npos) << text;
}

TEST(ics_calendar, never_ends_an_event_before_it_starts)
{
    // Start and end are rounded each by itself: 195.2 goes down to 18:03:15 and 195.6 up to
    // 18:03:16. The length of 0.4 s, rounded alone, would be nothing.
    ics_event e = event("A", "1992-02-28", 699300195.2);
    e.end = e.start + 0.4;
    std::vector<std::string> lines = unfolded(ics_calendar({e}, {}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DTEND:19920228T180316Z"), lines.end());
}

} // namespace
