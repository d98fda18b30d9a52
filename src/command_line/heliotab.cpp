#include "command_line/heliotab.h"

#include "status/exit_status.h"
#include "chart/chart_page.h"
#include "console/console.h"
#include "console/fields.h"
#include "console/keyboard.h"
#include "dialogs/antenna_dialog.h"
#include "dialogs/field.h"
#include "dialogs/message.h"
#include "dialogs/noise_dialog.h"
#include "dialogs/outage_dialog.h"
#include "dialogs/satellite_dialog.h"
#include "input/input.h"
#include "screens/capture.h"
#include "screens/help.h"
#include "screens/table_screen.h"
#include "screens/transit_table.h"
#include "session/state.h"
#include "reports/options.h"
#include "reports/season_report.h"
#include "zone/zone.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

const char banner[] = "HELIOTAB   ++++ Calculate Geosynchronous Satellite Data ++++";

const char main_prompt[] =
    "EDIT <S>atellite, <A>ntenna, solar <O>utage Data, <I>nfo or <Q>uit  < >";

const char key_line[] = "KEYS: S A O I Q, <M>odel, sun's <N>oise, <G> Sun Tracks, <V>ersion  < >";

const char* const frame_rows[22] = {
    "+------------------------------------------------------------------------------+",
    "| Satellite Name  :                                     Longitude:             |",
    "| Antenna Location:                                  UTC/LOC Diff:             |",
    "| Antenna Size (m):             Latitude:               Longitude:             |",
    "|==============================================================================|",
    "| Azimuth:         Elevation:         Slant Range:            DEC:             |",
    "+------------------------------------------------------------------------------+",
    "+---------------------  Predicted Sun Outage Time Window  ---------------------+",
    "|   DATE   | DAY |    DEC    | Start Time | Peak Time  | End Time   | Duration |",
    "+----------+-----+-----------+------------+------------+------------+----------+",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "+------------------------------------------------------------------------------+",
};

namespace {

constexpr const char version_notice[] =
    "HELIOTAB " HELIOTAB_VERSION "  --  Predicted Sun Outage Time Windows  --  Edit DT: 3/12/94";
// How long the version notice stays on the command line, unless a key is
// typed first.
constexpr int notice_pause_ms = 1000;

// The six inputs of the command line's arguments that the state holds,
// each in its field; those not given stay blank.
void show_arguments(const state& st, console& con)
{
    if (st.given.satellite.longitude.has_value()) {
        // A value too wide for its field shows as stars rather than cut
        // or run into the band beside it.
        const std::string v = fixed(st.sat_lng(), field::sat_lng.width, 1);
        const auto w = static_cast<std::size_t>(field::sat_lng.width);
        put_at(con, field::sat_lng.col, field::sat_lng.row, v.size() > w ? std::string(w, '*') : v);
    }
    con.gotoxy(field::sat_name.col, field::sat_name.row);
    con.scr().put_utf8(st.given.satellite.name.c_str(), field::sat_name.width);
    con.gotoxy(field::location.col, field::location.row);
    con.scr().put_utf8(st.given.dish.location.c_str(), field::location.width);
    if (st.given.dish.lat.has_value())
        put_at(con, field::ant_lat.col, field::ant_lat.row, fixed(st.ant_lat(), field::ant_lat.width, 5));
    if (st.given.dish.lng.has_value())
        put_at(con, field::ant_lng.col, field::ant_lng.row, fixed(st.ant_lng(), field::ant_lng.width, 5));
    if (st.given.dish.size.has_value())
        put_at(con, field::size.col, field::size.row, fixed(st.size(), 6, 2) + " m");
}

void version(console& con)
{
    clr_cmd_line(con);
    beep(con);
    rev_printf(con, version_notice);
    con.pause(notice_pause_ms);
}

// Offers the capture, then asks whether to quit. True when the user quits.
// True when the key that answers a question is Y or y. A key without a
// character is one answer: its scan code is read too, so that it cannot
// answer the next question as well.
bool yes(console& con)
{
    int ch = con.read_key();
    if (ch == 0)
        con.read_key();
    return ch == 'Y' || ch == 'y';
}

bool quit_sequence(state&, console& con)
{
    ask(con, "SAVE SCREEN TO A FILE?  <Y>es or <N>o:");
    if (yes(con))
        save_scrn_to_disk(con);
    ask(con, "QUIT PROGRAM?  <Y>es or <N>o:");
    if (yes(con)) {
        con.clrscr();
        return true;
    }
    beep(con);
    return false;
}

} // namespace

void do_date(state& st, console& con)
{
    sys_date d = con.today();
    st.today.year = static_cast<std::int16_t>(d.year);
    st.today.day = static_cast<std::uint8_t>(d.day);
    st.today.month = static_cast<std::uint8_t>(d.month);
    put_at(con, 70, 2, fmt("%02d/%02d/%02d", st.today.month, st.today.day, st.today.year).substr(0, 10));
}

namespace {

// The cleared screen with the banner and the frame, drawn once.
const scrn_image_t& frame_image()
{
    static const scrn_image_t img = [] {
        screen s;
        s.textattr(attr_normal);
        s.clrscr();
        s.cputs(banner);
        for (int r = 0; r < 22; ++r) {
            s.gotoxy(1, 3 + r);
            s.cputs(frame_rows[r]);
        }
        scrn_image_t out;
        s.copy_out(out);
        return out;
    }();
    return img;
}

} // namespace

void start_up(state& st, console& con)
{
    con.textattr(attr_normal);
    con.scr().copy_in(frame_image());
    con.gotoxy(1, cmd_row);   // where drawing the frame's last row leaves it
    do_date(st, con);
    show_arguments(st, con);
}

void info(state&, console& con)
{
    push_scrn(con);
    help(con, &help_text[0][0][0], help_pages - 1);
    pop_scrn(con);
}

namespace {

enum class after { recompute, prompt, maybe_quit };

struct command {
    int code;
    void (*act)(state&, console&);
    after then;
};

void quit_cmd(state&, console&) {}

// M: the other model. Back in the classic model row 2 is blank again and
// the DEC column is the declination's. A satellite of an element file has
// only the precise model: the bell, and why.
void model_cmd(state& st, console& con)
{
    if (st.elements) {
        say(con, "Elements have the precise model only; for the classic, give a longitude at S L");
        return;
    }
    st.given.model.model = st.model() == model_kind::classic ? model_kind::precise : model_kind::classic;
    if (st.model() == model_kind::classic)
        clr_model(con);
    show_noise(st, con);
}

// A: the antenna dialog. Its hours in place of a zone leave row 2 naming
// none in the classic model, whose table draws no row 2.
void antenna_cmd(state& st, console& con)
{
    const bool had_zone = !st.given.dish.zone.empty();
    antenna_dialog(st, con);
    if (had_zone && st.given.dish.zone.empty() && st.model() == model_kind::classic)
        clr_model(con);
}

// O: the season dialog; a season left empty blanks the table's rows.
void season_cmd(state& st, console& con)
{
    if (!outage_dialog(st, con))
        clr_outage(con);
}

// S: the satellite dialog; a satellite of the element file taken in it
// shows its results at once.
void satellite_cmd(state& st, console& con)
{
    satellite_dialog(st, con, show_results);
}

// Searched in order; a command letter in either case (the key folded to
// upper case before it is looked for).
const command commands[] = {
    {13, quit_cmd, after::maybe_quit},
    {27, quit_cmd, after::maybe_quit},
    {'A', antenna_cmd, after::recompute},
    {'G', chart, after::recompute},
    {'I', info, after::recompute},
    {'M', model_cmd, after::recompute},
    {'N', noise_dialog, after::recompute},
    {'O', season_cmd, after::recompute},
    {'Q', quit_cmd, after::maybe_quit},
    {'S', satellite_cmd, after::recompute},
    {'V', [](state&, console& con) { version(con); }, after::prompt},
};

} // namespace

int command_cycle(state& st, console& con)
{
    // A key typed while the version notice shows is the next command; keys
    // typed during any other command are dropped.
    bool keep_typed = false;
    // After a key that is no command, every key in place of the prompt,
    // until the next command.
    const char* prompt = main_prompt;
    for (;;) {
        if (!keep_typed)
            clr_kybrd(con);
        keep_typed = false;
        ask(con, prompt);
        con.gotoxy(static_cast<int>(std::strlen(prompt)) - 1, cmd_row);   // inside its "< >"
        int ch = con.read_key();
        const command* cmd = nullptr;
        const int key = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
        for (const command& c : commands) {
            if (c.code == key) {
                cmd = &c;
                break;
            }
        }
        if (cmd == nullptr) {
            beep(con);
            prompt = key_line;
            continue;
        }
        prompt = main_prompt;
        cmd->act(st, con);
        keep_typed = cmd->then == after::prompt;
        if (cmd->then == after::recompute)
            show_results(st, con);
        else if (cmd->then == after::maybe_quit && quit_sequence(st, con))
            return exit_ok;
    }
}

void start_up(state& st, console& con, const options& opt)
{
    preset(st, opt);
    start_up(st, con);
    if (opt.given.dish.utc)
        put_at(con, field::utc.col, field::utc.row, fixed(st.utc(), 6, 1) + " hr");
    if (opt.given.model.freq)
        put_at(con, field::freq.col, field::freq.row, fixed(st.freq(), 4, 1) + "G");
    show_noise(st, con);
}

int run(state& st, console& con, const options& opt)
{
    start_up(st, con, opt);
    if (opt.any_preset())
        show_results(st, con);
    return command_cycle(st, con);
}
