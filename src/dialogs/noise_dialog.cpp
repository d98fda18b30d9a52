/*
 * Lets the user change four receive-chain values by key and shows them in the border row above the
 * command line. noise_dialog turns a key into a noise_cmd, enter_noise stores an accepted number
 * in st.given.noise, and show_noise redraws the row from the state, so the legend keeps no copy of
 * its own. The same noise_item records drive prompting, storing and drawing.
 */
#include "dialogs/noise_dialog.h"

#include "session/state.h"
#include "console/console.h"
#include "text/format.h"
#include "console/keyboard.h"

#include <cstddef>

namespace {

std::string kelvin(double v) { return fixed(v, 6, 1) + " K"; }
std::string loss_db(double v) { return fixed(v, 4, 2) + " dB"; }
std::string threshold_db(double v) { return v == 0.0 ? std::string("off") : fixed(v, 5, 2) + " dB"; }
std::string sun_kelvin(double v) { return v == 0.0 ? std::string("quiet") : fixed(v, 8, 0) + " K"; }

// One value of the dialog: its prompt, its variable and rule, and its
// place in the legend (columns of row 24) with the text that shows it.
struct noise_item {
    const char* prompt;
    in id;
    // Selects one optional inside st.given.noise, so the same code serves all four values; while
    // it is empty the legend shows the input's default.
    std::optional<double> noise_inputs::*var;
    int col, width;
    std::string (*text)(double v);
};

const noise_item tsys_item = {
    "ENTER System Noise Temperature in K:", in::tsys, &noise_inputs::tsys, 10, 8, kelvin,
};
const noise_item loss_item = {
    "ENTER Feed Loss in dB:", in::feed_loss, &noise_inputs::feed_loss, 30, 7, loss_db,
};
const noise_item threshold_item = {
    "ENTER Outage Threshold in dB, 0 for the geometric rule:", in::threshold, &noise_inputs::threshold, 49, 8,
    threshold_db,
};
const noise_item sun_item = {
    "ENTER Sun Temperature in K, 0 for the quiet sun:", in::sun_temp, &noise_inputs::sun_temp, 63, 10, sun_kelvin,
};

// Same order as the labels: noise_legend pairs the two arrays by index.
const noise_item* const items[] = {&tsys_item, &loss_item, &threshold_item, &sun_item};

enum class noise_act { none, leave, item };

struct noise_cmd {
    noise_act act;
    // Set only with noise_act::item, the one case that dereferences it.
    const noise_item* item;
};

// Searched in order.
const key_act<noise_cmd> noise_keys[] = {
    {13, {noise_act::leave, nullptr}},          {27, {noise_act::leave, nullptr}},
    {'1', {noise_act::item, &tsys_item}},       {'2', {noise_act::item, &loss_item}},
    {'3', {noise_act::item, &threshold_item}},  {'4', {noise_act::item, &sun_item}},
    {'Q', {noise_act::leave, nullptr}},         {'q', {noise_act::leave, nullptr}},
};

// The legend's fixed words before each place, and after the last.
const char* const labels[] = {"+-- Tsys ", "  Feed loss ", "  Threshold ", "  Sun "};
const char tail[] = " ------+";

void enter_noise(state& st, console& con, const noise_item& it)
{
    double v = 0.0;
    if (ask_number(con, it.prompt, it.id, v)) {
        // Reached only for an accepted entry, so a refused one leaves the optional as it was,
        // empty or not.
        st.given.noise.*it.var = v;
        show_noise(st, con);
    }
}

} // namespace

std::string noise_legend(const state& st)
{
    std::string row;
    for (std::size_t k = 0; k < 4; ++k) {
        const noise_item& it = *items[k];
        const std::size_t w = static_cast<std::size_t>(it.width);
        std::string text = it.text((st.given.noise.*it.var).value_or(input(it.id).def));
        // Must come before the padding: w - text.size() is unsigned and would wrap round for a
        // text wider than its place.
        if (text.size() > w)
            text.clear();
        row += labels[k];
        // Padding on the left keeps the columns fixed: "off" in 8 cells gets 5 blanks before it.
        row += std::string(w - text.size(), ' ') + text;
    }
    return row + tail;
}

void show_noise(const state& st, console& con)
{
    std::string row = st.model() == model_kind::precise ? noise_legend(st) : "+" + std::string(78, '-') + "+";
    // Offset 2 of the string is column 3, and 76 characters end at column 78, so the two cells at
    // either end of the row are not redrawn.
    put_at(con, 3, cmd_row - 1, row.substr(2, 76));
}

void noise_dialog(state& st, console& con)
{
    for (;;) {
        const int ch = dialog_key(
            con, "EDIT <1> Tsys, <2> Feed loss, <3> Threshold, <4> Sun temp, or <ENTER>:");
        const noise_cmd cmd = find_key(noise_keys, ch, noise_cmd{noise_act::none, nullptr});
        switch (cmd.act) {
        case noise_act::leave:
            return;
        case noise_act::item:
            enter_noise(st, con, *cmd.item);
            break;
        case noise_act::none:
            beep(con);
            break;
        }
    }
}
