// A terminal for tests: a queue of key codes, a count of bells, a fixed date
// and no waiting. Keys are either typed when the program waits for one, or
// already waiting (typed ahead), which is what clr_kybrd throws away.
// Reading past the end of the script throws script_end, so a test can drive
// the program into any state and then read the screen.
#pragma once

#include "console/terminal.h"

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct script_end {};

class script_term : public terminal {
public:
    explicit script_term(sys_date d = {1992, 2, 27}) : date_(d) {}

    // Keys typed one by one as the program asks for them.
    script_term& type(std::string_view text);
    // Codes from 0 to 255 (taken modulo 256), or unicode_key and up.
    script_term& type(std::initializer_list<int> codes);
    // UTF-8 text typed one character at a time, each as the terminal
    // delivers it (char_key).
    script_term& text(std::string_view utf8);
    // A key without a character code: 0, then its scan code (already
    // waiting once the 0 has been read).
    script_term& ext(int scan);
    // Keys that are already waiting before the program asks.
    script_term& ahead(std::string_view text);

    int bells() const { return bells_; }
    int pauses() const { return pauses_; }
    // Row r (1 to 25) of the screen as the last pause showed it.
    std::string paused_row(int r) const
    {
        return r >= 1 && r <= static_cast<int>(paused_.size()) ? paused_[static_cast<std::size_t>(r - 1)] : "";
    }
    bool done() const { return keys_.empty(); }

    void present(const screen&) override {}
    bool key_waiting() override;
    int read_key(const screen&) override;
    void bell() override { ++bells_; }
    sys_date today() override { return date_; }
    void pause(const screen& s, int) override;

private:
    struct key {
        int code;
        bool waiting;
    };
    std::deque<key> keys_;
    sys_date date_;
    int bells_ = 0;
    int pauses_ = 0;
    std::vector<std::string> paused_;
};
