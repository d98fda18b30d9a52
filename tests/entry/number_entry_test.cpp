// What every number entry of the satellite and antenna dialogs refuses
// alike: each refusal rings the bell and keeps the value in use, in every
// number field.
#include "dialog.h"

#include <string>

namespace {

// A number field, its item key, the keys that give it a value first where
// the start-up gives none, and the value then shown and held.
struct number_item {
    const char* name;
    const dialog_of& dialog;
    char key;
    int field;
    const char* before;
    const char* shown;
    double value;
    int width;   // the entry's width: a longer one rings at the key too many
};

const number_item items[] = {
    {"satellite longitude", sat_dialog, 'L', sat_lng_f, "", "  87.0", 87.0, 10},
    {"latitude", ant_dialog, '2', ant_lat_f, "", "  41.07000", 41.07, 10},
    {"antenna longitude", ant_dialog, '3', ant_lng_f, "", "  76.28580", 76.2858, 10},
    {"UTC/LOC hours", ant_dialog, '4', ant_utc_f, "45\r", "   5.0 hr", 5.0, 32},
    {"size", ant_dialog, '5', ant_size_f, "", "  3.00 m", 3.0, 10},
};

// The entry as typed after the item key; Esc ends it without Enter.
struct refusal {
    const char* name;
    const char* typed;
};

const refusal refusals[] = {
    {"letters", "abc\r"},
    {"a number and letters", "3abc\r"},
    {"a decimal comma", "2,5\r"},
    {"two numbers", "7 8\r"},
    {"nan", "nan\r"},
    {"inf", "inf\r"},
    {"too large for a double", "1e400\r"},
    {"hexadecimal", "0x10\r"},
    {"eleven digits", "12345678901\r"},
    {"blanks alone", "  \r"},
    {"Enter alone", "\r"},
    {"Esc", "\x1b"},
    {"Esc after typing", "12\x1b"},
};

TEST(number_entry, every_field_refuses_the_same_entries_and_keeps_its_value)
{
    for (const number_item& it : items) {
        for (const refusal& r : refusals) {
            const std::string name = std::string(it.name) + ": " + r.name;
            const std::string keys = std::string(it.before) + it.key + r.typed;
            const int typed = static_cast<int>(std::string(r.typed).find_first_of("\r\x1b"));
            const int bells = 1 + (typed > it.width ? 1 : 0);
            check_entry({name.c_str(), keys.c_str(), it.field, it.shown, it.value, bells}, it.dialog);
        }
    }
}

} // namespace
