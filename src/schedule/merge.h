// The order in which a schedule file holds its rows, and the joining of
// files written in pieces (--part K/N) into the file one run writes.
//
// A file's rows are in the order of their starts as the file writes them
// (CSV and JSON: a transit's to the hundredth, a window's to the tenth of a
// second; a calendar: DTSTART, to the second), then of the dish's and the
// satellite's names as the file writes them (CSV: the first two fields as
// written; JSON: the two strings; a calendar: the SUMMARY value), then as
// the run found them. Every key is read off the file's own text, so a file
// in pieces, each piece whole dishes or whole satellites, joins into the
// same rows in the same order as the run that made them all.
#pragma once

#include "files/out_file.h"
#include "schedule/schedule.h"

#include <string>
#include <vector>

// The place of a row in its file's order: its start as written, hundredths
// of a second since 1970, and the names as written.
struct written_key {
    long long start = 0;
    std::string names;
    bool operator<(const written_key& o) const
    {
        return start != o.start ? start < o.start : names < o.names;
    }
};

// The key of a row as a file of format f will write it.
written_key key_of_row(schedule_format f, const schedule_row& r);

// Puts rows that come in the order of their exact starts into the file's
// order: a row is held only while a later one could still come before it
// (its written start at most a second from its exact one), so that what is
// held is the rows of a few seconds.
class written_order {
public:
    written_order(schedule_format f, row_sink out);
    void add(schedule_row&& r);
    // Gives what is held; the end of the rows.
    void finish();

private:
    void release(long long before);
    struct held {
        written_key key;
        std::size_t seq;
        schedule_row row;
    };
    schedule_format format_;
    row_sink out_;
    std::vector<held> held_;
    std::size_t seq_ = 0;
};

// Joins the schedule files `pieces` (all CSV, all JSON or all calendars,
// each in its file's order) into `out`, row by row in the file's order, a
// piece's own order kept among its rows of one key: the head of the first,
// every row, the tail. Each piece is read as it goes, a line (a calendar's
// event) of at most 1 MiB at a time. Ends the run (run_ended, an input
// refused) with the line to say when a piece cannot be read or is not a
// piece of a schedule (another format, another header, rows out of order),
// and throws what out's write throws.
void merge_pieces(const std::vector<std::string>& pieces, const std::function<void(const std::string&)>& out);
