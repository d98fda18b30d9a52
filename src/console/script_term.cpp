#include "console/script_term.h"

script_term& script_term::type(std::string_view text)
{
    for (char c : text)
        keys_.push_back({static_cast<unsigned char>(c), false});
    return *this;
}

script_term& script_term::type(std::initializer_list<int> codes)
{
    for (int c : codes)
        keys_.push_back({c & 0xFF, false});
    return *this;
}

script_term& script_term::ext(int scan)
{
    keys_.push_back({0, false});
    keys_.push_back({scan & 0xFF, true});
    return *this;
}

script_term& script_term::ahead(std::string_view text)
{
    for (char c : text)
        keys_.push_back({static_cast<unsigned char>(c), true});
    return *this;
}

bool script_term::key_waiting()
{
    return !keys_.empty() && keys_.front().waiting;
}

int script_term::read_key(const screen&)
{
    if (keys_.empty())
        throw script_end{};
    int c = keys_.front().code;
    keys_.pop_front();
    return c;
}
