/*
 * Two jobs share one notion of order here, the written_key. While a schedule is being written,
 * written_order holds back rows that arrive by exact start until no later row can be written ahead
 * of them. When files are joined, merge_pieces opens a piece_reader on each, checks that formats
 * and heads agree, then repeatedly writes the earliest of the readers' current rows and advances
 * that reader. The two agree only as long as key_of_row builds the same start and names that
 * read_row later takes from the file's text, so a change to one needs the same change in the
 * other.
 */
#include "schedule/merge.h"

#include "math/constants.h"
#include "schedule/ics.h"
#include "status/outcome.h"
#include "text/json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <queue>
#include <stdexcept>

namespace {

// Bounds, in bytes, what a reader gathers for one line, one CSV record or one calendar event, so a
// file of another kind with no line ends is refused before it fills memory.
constexpr std::size_t most_line = 1 << 20;

// Hundredths of a second since 1970 of a written instant:
// "YYYY-MM-DDThh:mm:ss[.f[f]]Z" or "YYYYMMDDThhmmssZ"; -1 when it is not one.
long long instant_key(std::string_view s)
{
    // Reads exactly n digits at a fixed place; a string that is too short or holds another
    // character there gives false, so the caller needs no length checks of its own.
    auto digits = [&](std::size_t at, std::size_t n, long long& v) {
        if (at + n > s.size())
            return false;
        v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            v = v * 10 + (s[i] - '0');
        }
        return true;
    };
    // A dash after the year tells the two forms apart and fixes all the offsets. In
    // "2027-03-02T13:35:00Z" the hour is at 11, the minute at 14 and the second at 17; in
    // "20270302T133500Z" they are at 9, 11 and 13.
    const bool dashes = s.size() > 4 && s[4] == '-';
    const std::size_t m = dashes ? 5 : 4, d = dashes ? 8 : 6, t = dashes ? 11 : 9;
    const std::size_t mi = dashes ? 14 : 11, se = dashes ? 17 : 13;
    long long y, mo, da, h, mn, sc;
    if (!digits(0, 4, y) || !digits(m, 2, mo) || !digits(d, 2, da) || t - 1 >= s.size() || s[t - 1] != 'T' ||
        !digits(t, 2, h) || !digits(mi, 2, mn) || !digits(se, 2, sc))
        return -1;
    long long cs = 0;
    std::size_t at = se + 2;
    if (at < s.size() && s[at] == '.') {
        long long f = 0;
        std::size_t n = 0;
        for (++at; at < s.size() && s[at] >= '0' && s[at] <= '9' && n < 2; ++at, ++n)
            f = f * 10 + (s[at] - '0');
        // A single digit is tenths and has to be scaled: ".7" gives 70 and ".73" gives 73. Without
        // this, windows written to the tenth would sort wrongly within their second.
        cs = n == 1 ? f * 10 : f;
    }
    const long long days = days_from_civil(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(da));
    // Whole numbers throughout, so equal texts give equal keys. "1970-01-02T00:00:01.5Z" is day 1,
    // which makes 8640000, plus 100 for the second and 50 for the fraction: 8640150.
    return ((days * 24 + h) * 60 + mn) * 6000 + sc * 100 + cs;
}


} // namespace

// Goes through the written text rather than the row's exact start, since rounding can make two
// different starts equal or move one past another, and a reader of the file sees nothing but the
// text.
written_key key_of_row(schedule_format f, const schedule_row& r)
{
    written_key k;
    switch (f) {
    case schedule_format::csv:
        k.start = instant_key(written_instant(r, r.start_utc));
        // The first two fields with their quoting, matching what read_row cuts off before a
        // record's second comma.
        k.names = quoted_csv(r.dish) + "," + quoted_csv(r.satellite);
        break;
    case schedule_format::json:
        k.start = instant_key(written_instant(r, r.start_utc));
        k.names = json_object().str("dish", r.dish).str("satellite", r.satellite).members();
        break;
    case schedule_format::ics:
        // A fine row's event begins at the whole second before its start, as the calendar writer
        // floors it too; the key has to follow or it would not match the DTSTART in the file.
        k.start = instant_key(ics_time(r.fine ? std::floor(r.start_utc) : r.start_utc));
        k.names = ics_escape("Sun outage: " + r.dish + " on " + r.satellite);
        break;
    }
    return k;
}

written_order::written_order(schedule_format f, row_sink out) : format_(f), out_(std::move(out)) {}

// Rows must come in order of start_utc, as the release bound is worked out from the newest row
// alone.
void written_order::add(schedule_row&& r)
{
    // Every later row starts at or after this one, and is written at most
    // a second earlier.
    const long long later = static_cast<long long>(std::floor((r.start_utc - 1.0) * 100.0)) - 1;
    // Both the key and the bound are taken before the row is moved into held_.
    written_key k = key_of_row(format_, r);
    held_.push_back({std::move(k), seq_++, std::move(r)});
    release(later);
}

// No key reaches the largest value, so everything held goes out, in order. Rows still held are not
// given out by themselves, so this must follow the last add.
void written_order::finish() { release(LLONG_MAX); }

void written_order::release(long long before)
{
    // Most of the point of this test is to skip the sort when no held row is due yet.
    if (held_.empty() || std::none_of(held_.begin(), held_.end(), [&](const held& h) { return h.key.start < before; }))
        return;
    std::sort(held_.begin(), held_.end(), [](const held& a, const held& b) {
        if (a.key < b.key || b.key < a.key)
            return a.key < b.key;
        // Rows with the same key keep the order in which they were added, which std::sort alone
        // would not promise.
        return a.seq < b.seq;
    });
    std::size_t n = 0;
    // The start is the first thing sorted on, so the rows due form a run at the front and the loop
    // can stop at the first that is not.
    for (; n < held_.size() && held_[n].key.start < before; ++n)
        out_(std::move(held_[n].row));
    held_.erase(held_.begin(), held_.begin() + static_cast<long>(n));
}

namespace {

// One piece being read: its head, then its rows one at a time with their keys.
class piece_reader {
public:
    // Opened as binary so that line ends reach the output as they stand in the piece, "\r\n" in a
    // calendar included.
    piece_reader(const std::string& path, std::size_t index) : path_(path), index_(index), in_(path, std::ios::binary)
    {
        if (!in_)
            fail("cannot be read; check the name of the piece");
    }

    // Reads up to the first row; the format from the first line.
    void read_head()
    {
        std::string line;
        if (!next_line(line))
            fail("is empty; give the file a piece of a schedule wrote");
        if (line.rfind("BEGIN:VCALENDAR", 0) == 0)
            format_ = schedule_format::ics;
        else if (line.rfind("{", 0) == 0)
            format_ = schedule_format::json;
        else if (line.rfind("dish,satellite,", 0) == 0)
            format_ = schedule_format::csv;
        else
            fail("is not a schedule written as CSV, JSON or a calendar; give the files the pieces wrote");
        switch (format_) {
        case schedule_format::csv:
            head_ = line;
            columns(line);
            break;
        case schedule_format::json:
            // {"windows": [   or   {"windows": []}
            if (line.size() >= 3 && line.compare(line.size() - 3, 3, "]}\n") == 0) {
                // A piece without windows must have the same head as its fellows. Cutting "]}" and
                // the line end from {"windows": []} leaves {"windows": [, which is also what the
                // branch below keeps of an opening line.
                head_ = line.substr(0, line.size() - 3);
                done_ = true;
            } else {
                head_ = line.substr(0, line.size() - (!line.empty() && line.back() == '\n'));
            }
            break;
        case schedule_format::ics:
            head_ = line;
            while (true) {
                if (!next_line(line))
                    fail("ends before its calendar does; give the whole file");
                if (line.rfind("BEGIN:VEVENT", 0) == 0 || line.rfind("END:VCALENDAR", 0) == 0) {
                    // The line that ends the head is already the first event or the calendar's
                    // end, so it is put back for read_row to meet.
                    pushed_ = line;
                    break;
                }
                head_ += line;
            }
            break;
        }
        advance();
    }

    bool done() const { return done_; }
    const written_key& key() const { return key_; }
    const std::string& row() const { return row_; }   // CSV and calendars: with the line end; JSON: bare
    const std::string& head() const { return head_; }
    const std::string& tail() const { return tail_; }
    schedule_format format() const { return format_; }
    std::size_t index() const { return index_; }

    // The next row; checks it keeps the file's order.
    void advance()
    {
        if (done_)
            return;
        // Copied first, because read_row overwrites key_.
        const written_key before = key_;
        const bool first = row_.empty();
        if (!read_row())
            return;
        if (!first && key_ < before)
            fail("is not in a schedule's order (a window starting " + std::to_string(key_.start / 100) +
                 " s after 1970 comes after a later one); give the files the pieces wrote, unchanged");
    }

    [[noreturn]] void fail(const std::string& what) const { throw run_ended(refused(path_ + ": " + what)); }

private:
    // Gives a line with its line end, or false at the end of the file; a line returned as true is
    // therefore never empty. A line put back in pushed_ comes first.
    bool next_line(std::string& line)
    {
        if (!pushed_.empty()) {
            line = std::move(pushed_);
            // A moved-from string may hold anything, and an empty pushed_ is what says that
            // nothing was put back.
            pushed_.clear();
            return true;
        }
        line.clear();
        char c;
        while (in_.get(c)) {
            line += c;
            if (c == '\n')
                return true;
            if (line.size() > most_line)
                fail("has a line of more than 1 MiB; it is not a piece of a schedule");
        }
        if (in_.bad())
            fail("cannot be read to its end");
        // Rows are joined line by line: a last line cut short would run
        // into the next piece's.
        if (!line.empty())
            fail("ends inside a line; give the whole file");
        return false;
    }

    // Finds the place of start_utc by name, counting from 0. With the header that begins
    // dish,satellite,date,start,peak,end,duration_seconds,utc_offset,start_utc it is 8. Column 0
    // is the dish, so 0 can stand for not found.
    void columns(const std::string& header)
    {
        std::size_t col = 0;
        std::size_t at = 0;
        while (at <= header.size()) {
            std::size_t end = header.find_first_of(",\n", at);
            if (end == std::string::npos)
                end = header.size();
            if (header.compare(at, end - at, "start_utc") == 0)
                start_col_ = col;
            ++col;
            at = end + 1;
            if (end < header.size() && header[end] == '\n')
                break;
        }
        if (start_col_ == 0)
            fail("has no start_utc column; give the files the pieces wrote");
    }

    // Fills key_ and row_ from the next row and returns true, or marks the reader done and returns
    // false. On false the last row's key and text stay in place, so done() has to be asked first.
    bool read_row()
    {
        std::string line;
        switch (format_) {
        case schedule_format::csv: {
            // A record; a quoted field may hold line ends.
            if (!next_line(line))
                return finish();
            std::string rec = line;
            // An odd count of quotes means a field is still open at the line's end. A quote within
            // a field is written twice, which leaves the count's parity alone.
            auto open_quote = [](const std::string& s) { return std::count(s.begin(), s.end(), '"') % 2 != 0; };
            while (open_quote(rec)) {
                if (!next_line(line))
                    fail("ends inside a quoted field; give the whole file");
                rec += line;
                if (rec.size() > most_line)
                    fail("has a row of more than 1 MiB; it is not a piece of a schedule");
            }
            // The fields' boundaries, outside quotes.
            std::vector<std::size_t> commas;
            bool quoted = false;
            for (std::size_t i = 0; i < rec.size(); ++i) {
                if (rec[i] == '"')
                    quoted = !quoted;
                else if (rec[i] == ',' && !quoted)
                    commas.push_back(i);
            }
            // The start is followed by a comma too, so column 8 needs at least 9 commas. As
            // start_col_ is at least 1, this also guarantees the commas[1] used for the names.
            if (commas.size() < start_col_ + 1)
                fail("has a row with too few fields; give the files the pieces wrote");
            key_.names = rec.substr(0, commas[1]);
            key_.start = instant_key(std::string_view(rec).substr(commas[start_col_ - 1] + 1));
            row_ = std::move(rec);
            break;
        }
        case schedule_format::json: {
            if (!next_line(line))
                fail("ends before its windows do; give the whole file");
            if (line.rfind("]}", 0) == 0) {
                tail_ = "\n" + line;
                return finish();
            }
            // "  {...}," or "  {...}"
            std::string body = line;
            if (!body.empty() && body.back() == '\n')
                body.pop_back();
            // The comma depends on a row's place in its own file, and the last row of a piece may
            // land in the middle of the join, so rows are kept bare.
            if (!body.empty() && body.back() == ',')
                body.pop_back();
            if (body.rfind("  {\"dish\": \"", 0) != 0)
                fail("has a window that is not one of a schedule; give the files the pieces wrote");
            body.erase(0, 2);
            const std::size_t names_at = 1;   // after {
            // A name cannot imitate this mark, since JSON writes a quote inside a string with a
            // backslash before it.
            const std::size_t date_at = body.find(", \"date\": ");
            const std::size_t start_at = body.find("\"start_utc\": \"");
            if (date_at == std::string::npos || start_at == std::string::npos)
                fail("has a window without its dish, date or start; give the files the pieces wrote");
            key_.names = body.substr(names_at, date_at - names_at);
            // 14 is the length of the searched text, from its first quote to the one that opens
            // the value.
            key_.start = instant_key(std::string_view(body).substr(start_at + 14));
            row_ = std::move(body);
            break;
        }
        case schedule_format::ics: {
            if (!next_line(line))
                fail("ends before its calendar does; give the whole file");
            if (line.rfind("END:VCALENDAR", 0) == 0) {
                tail_ = line;
                return finish();
            }
            if (line.rfind("BEGIN:VEVENT", 0) != 0)
                fail("has something other than events among its events; give the files the pieces wrote");
            std::string event = line, start, summary;
            // Content lines, unfolded, for DTSTART and SUMMARY.
            std::string logical;
            // Takes one whole logical line, without its line end; both names with their colon are
            // 8 characters long.
            auto take = [&](const std::string& l) {
                std::string v = l;
                while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
                    v.pop_back();
                if (v.rfind("DTSTART:", 0) == 0)
                    start = v.substr(8);
                else if (v.rfind("SUMMARY:", 0) == 0)
                    summary = v.substr(8);
            };
            while (true) {
                if (!next_line(line))
                    fail("ends inside an event; give the whole file");
                event += line;
                if (event.size() > most_line)
                    fail("has an event of more than 1 MiB; it is not a piece of a schedule");
                // A leading space continues the line before: "SUMMARY:Sun out" and " age: A" join
                // to "SUMMARY:Sun outage: A". The key needs the joined value, while event keeps
                // the folded text for the output.
                if (line[0] == ' ') {
                    std::string more = line.substr(1);
                    while (!logical.empty() && (logical.back() == '\n' || logical.back() == '\r'))
                        logical.pop_back();
                    logical += more;
                    continue;
                }
                // A logical line is known to be complete only when the next one begins, so the one
                // before is taken here. On the first pass it is empty and nothing is taken.
                take(logical);
                logical = line;
                if (line.rfind("END:VEVENT", 0) == 0)
                    break;
            }
            if (start.empty() || summary.empty())
                fail("has an event without its start or summary; give the files the pieces wrote");
            key_.start = instant_key(start);
            key_.names = summary;
            row_ = std::move(event);
            break;
        }
        }
        if (key_.start < 0)
            fail("has a window whose start is not an instant; give the files the pieces wrote");
        return true;
    }

    bool finish()
    {
        // Returns false so that read_row can end with it in one statement.
        done_ = true;
        return false;
    }

    std::string path_;
    std::size_t index_;
    std::ifstream in_;
    schedule_format format_ = schedule_format::csv;
    std::size_t start_col_ = 0;
    std::string head_, tail_, pushed_, row_;
    written_key key_;
    bool done_ = false;
};

} // namespace

void merge_pieces(const std::vector<std::string>& pieces, const std::function<void(const std::string&)>& out)
{
    if (pieces.empty())
        throw run_ended(refused("no pieces to merge; give the files the pieces of a schedule wrote"));
    // All pieces are open together, and their heads and first rows are read before anything is
    // written.
    std::vector<std::unique_ptr<piece_reader>> readers;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        readers.push_back(std::make_unique<piece_reader>(pieces[i], i));
        readers.back()->read_head();
    }
    const piece_reader& first = *readers.front();
    for (const auto& r : readers) {
        if (r->format() != first.format())
            r->fail("is written in another format than " + pieces.front() + "; give pieces of one format");
        // The calendar's head holds nothing of the run but its program.
        if (r->head() != first.head())
            r->fail("begins otherwise than " + pieces.front() +
                    " (another header, or other options); give the pieces of one run");
    }
    out(first.head());
    // A priority queue puts its greatest element on top, so the comparison is turned round to
    // bring the earliest row there. On equal keys the piece given first wins.
    auto later = [](const piece_reader* a, const piece_reader* b) {
        if (a->key() < b->key() || b->key() < a->key())
            return b->key() < a->key();
        return a->index() > b->index();
    };
    std::priority_queue<piece_reader*, std::vector<piece_reader*>, decltype(later)> next(later);
    for (const auto& r : readers)
        if (!r->done())
            next.push(r.get());
    json_lines windows;
    while (!next.empty()) {
        piece_reader* r = next.top();
        // The reader leaves the queue before it advances, because the queue does not reorder
        // itself when the key of an element inside it changes.
        next.pop();
        // Written before advance replaces the row. One json_lines serves the whole output, as the
        // separators belong to the joined list and not to the pieces.
        out(first.format() == schedule_format::json ? windows.item(r->row()) : r->row());
        r->advance();
        if (!r->done())
            next.push(r);
    }
    if (first.format() == schedule_format::json)
        out(windows.close() + "}\n");
    else if (first.format() == schedule_format::ics)
        out(first.tail());
}
