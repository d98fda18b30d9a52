// Helpers for the dialog tests: the screen a run is expected to show, the
// check of one entry into one field, and the ranges every writer keeps.
#pragma once

#include "session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// A test name from a case's description: letters and digits kept, anything
// else an underscore.
struct case_name {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    }
};

// Writes `text` over `row` from column `col`, as the screen would.
inline void lay(std::string& row, int col, const std::string& text)
{
    row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
}

// Rows 1 to 24 of the screen (index 0 is row 1).
inline std::vector<std::string> rows_of(const session& s)
{
    std::vector<std::string> rows;
    for (int r = 1; r <= 24; ++r)
        rows.push_back(s.row(r));
    return rows;
}

// Rows 1 to 24 right after start-up with these arguments.
inline std::vector<std::string> start_rows(const std::vector<std::string>& args)
{
    session s;
    s.run(args);
    return rows_of(s);
}

inline void expect_rows(const session& s, const std::vector<std::string>& want, const char* what)
{
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(s.row(r), want[static_cast<std::size_t>(r - 1)]) << what << ", row " << r;
}

// Every input is finite and 0 or inside its range.
inline void expect_in_range(const state& st, const char* what)
{
    const double v[] = {st.sat_lng(), st.ant_lat(), st.ant_lng(), st.utc(), st.size()};
    for (double x : v)
        EXPECT_TRUE(std::isfinite(x)) << what;
    EXPECT_LE(std::fabs(st.sat_lng()), 180.0) << what;
    EXPECT_LE(std::fabs(st.ant_lat()), 90.0) << what;
    EXPECT_LE(std::fabs(st.ant_lng()), 180.0) << what;
    EXPECT_LE(std::fabs(st.utc()), 12.0) << what;
    EXPECT_TRUE(st.given.dish.size.has_value() ? st.size() >= 0.3 && st.size() <= 35.0 : st.size() == 0.0) << what;
}

// A field of a dialog, and the variable it shows (none for a text field).
struct field {
    int col, row, width;
    double (state::*var)() const;
};

// One entry typed into a dialog: the keys after the dialog's letter, the
// field they should change, its whole text afterwards, the variable's value
// afterwards and the bells rung.
struct entry_case {
    const char* name;
    const char* keys;
    int field;
    const char* shown;
    double value;
    int bells;
};

// Runs the dialog `letter` from the start-up of `args` with the case's keys;
// the script ends at the dialog's prompt, which must be back. Only the
// case's field may have changed on the screen and in the state. Gives the
// state afterwards, for what else a caller checks.
inline state check_entry(const entry_case& c, char letter, const std::vector<std::string>& args,
                        const std::vector<field>& fields, const char* prompt)
{
    session before;
    before.run(args);
    session s;
    s.term.type(std::string(1, letter) + c.keys);
    s.run(args);

    std::vector<std::string> want = rows_of(before);
    const field& f = fields[static_cast<std::size_t>(c.field)];
    lay(want[static_cast<std::size_t>(f.row - 1)], f.col, padded(c.shown, static_cast<std::size_t>(f.width)));
    expect_rows(s, want, c.name);
    for (const field& g : fields) {
        if (g.var == nullptr)
            continue;
        if (&g == &f) {
            EXPECT_NEAR((s.st.*g.var)(), c.value, 1e-9) << c.name;
        } else {
            EXPECT_EQ((s.st.*g.var)(), (before.st.*g.var)()) << c.name << ": another variable changed";
        }
    }
    EXPECT_EQ(s.bells(), c.bells) << c.name;
    expect_in_range(s.st, c.name);
    EXPECT_EQ(s.row(25), padded(prompt)) << c.name << ": the dialog's prompt is back";
    EXPECT_EQ(s.con.wherex(), static_cast<int>(std::strlen(prompt)) + 2) << c.name;
    return s.st;
}

// A dialog as the entry tests drive it: its letter at the main prompt, the
// arguments of the start-up it runs from (a value in every field, so that a
// refused or an empty entry can be told from one that changed nothing), its
// fields and its prompt.
struct dialog_of {
    char letter;
    std::vector<std::string> args;
    std::vector<field> fields;
    const char* prompt;
};

// The satellite dialog, started with a longitude and a name shown.
enum { sat_name_f, sat_lng_f };
inline const dialog_of sat_dialog = {
    'S',
    {"87", "OLD NAME"},
    {{21, 4, 34, nullptr}, {67, 4, 6, &state::sat_lng}},
    "EDIT <N>ame, <L>ongitude, <F>requency, or <ENTER>:",
};

// The antenna dialog, started with the worked example's antenna. The time
// difference has no argument: its cases set one first where they need it.
enum { ant_loc_f, ant_lat_f, ant_lng_f, ant_utc_f, ant_size_f };
inline const dialog_of ant_dialog = {
    'A',
    {"87", "SAT", "OLD PLACE", "41.07", "76.2858", "3"},
    {{21, 5, 30, nullptr},
     {42, 6, 10, &state::ant_lat},
     {67, 6, 10, &state::ant_lng},
     {67, 5, 9, &state::utc},
     {21, 6, 8, &state::size}},
    "EDIT <1> Location, <2> Lat, <3> Lng, <4> UTC/LOC, <5> Size, <6> Mask, <ENTER>:",
};

inline state check_entry(const entry_case& c, const dialog_of& d)
{
    return check_entry(c, d.letter, d.args, d.fields, d.prompt);
}
