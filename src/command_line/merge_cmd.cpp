/*
 * Joins the output files of several schedule pieces into one output. The command line is read and
 * checked in full before the output is opened, so a wrong call leaves the target untouched.
 * merge_pieces then hands over the joined text bit by bit, each bit goes to an out_file, and the
 * commit comes only after the last one.
 */
#include "command_line/merge_cmd.h"

#include "status/exit_status.h"
#include "files/out_file.h"
#include "schedule/merge.h"
#include "status/outcome.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char usage_text[] =
    "usage: heliotab merge PIECE... [-o FILE]\n"
    "joins the files that the pieces of a station's schedule wrote (--schedule FILE\n"
    "--part K/N, as CSV, JSON or a calendar) into the file one run would have\n"
    "written: the same rows in the same order, the same calendar UIDs; to FILE,\n"
    "put in place only once whole, or to standard output\n";

} // namespace

// argv[0] is the word merge itself, so reading starts at 1. Wrong usage returns exit_refused, a
// failed open or commit exit_failed.
int merge_command(int argc, char** argv, std::FILE* out, std::FILE* err)
{
    std::vector<std::string> pieces;
    std::string target;
    bool have_target = false;
    for (int i = 1; i < argc; ++i) {
        const std::string w = argv[i] ? argv[i] : "";
        if (w == "-h" || w == "--help") {
            std::fputs(usage_text, out);
            return exit_ok;
        }
        if (w == "-o") {
            if (i + 1 >= argc || have_target) {
                std::fprintf(err, "heliotab merge: -o: %s\n",
                             have_target ? "given twice; give the file once" : "give the name of the file to write");
                return exit_refused;
            }
            target = argv[++i];
            have_target = true;
        } else if (w.size() > 1 && w[0] == '-') {
            // A lone - is one character long, so it passes this test and is kept as a piece.
            std::fprintf(err, "heliotab merge: %s: no such option; give the pieces' files and -o FILE\n", w.c_str());
            return exit_refused;
        } else {
            pieces.push_back(w);
        }
    }
    if (pieces.empty()) {
        std::fprintf(err, "heliotab merge: give the files the pieces of a schedule wrote (heliotab merge PIECE... "
                          "-o FILE)\n");
        return exit_refused;
    }
    for (const std::string& p : pieces)
        if (have_target && p == target) {
            std::fprintf(err, "heliotab merge: -o %s: is one of the pieces; give another file to write\n",
                         target.c_str());
            return exit_refused;
        }
    out_file file;
    if (const done opened = file.open(target, out); !opened) {
        std::fprintf(err, "heliotab merge: %s\n", opened.message().c_str());
        return exit_failed;
    }
    // The callback has no result to return, so a failed write leaves merge_pieces as an exception.
    // run_ended is caught first to keep the status it carries; any other standard exception ends
    // as exit_refused. Both return before the commit.
    try {
        merge_pieces(pieces, [&](const std::string& text) {
            if (const done wrote = file.write(text); !wrote)
                throw run_ended(not_written(wrote.message()));
        });
    } catch (const run_ended& e) {
        std::fprintf(err, "heliotab merge: %s\n", e.what());
        return e.status;
    } catch (const std::exception& e) {
        std::fprintf(err, "heliotab merge: %s\n", e.what());
        return exit_refused;
    }
    if (const done committed = file.commit(); !committed) {
        std::fprintf(err, "heliotab merge: %s\n", committed.message().c_str());
        return exit_failed;
    }
    return exit_ok;
}
