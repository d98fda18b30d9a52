#include "command_line/serve_config.h"

#include "files/in_file.h"

#include <set>

namespace {

constexpr std::size_t max_config_bytes = 64 * 1024;

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The file's text, or why it cannot be had.
bool read_whole(const std::string& path, std::string& text, std::string& error)
{
    read_result got = read_bounded(path, max_config_bytes);
    if (got.failure == read_failure::too_large) {
        error = "--config " + path + ": the file is larger than 64 KiB; a configuration holds a few lines";
        return false;
    }
    if (!got.ok()) {
        error = "--config " + path + ": cannot read the file: " + got.message() + "; give the server's configuration file";
        return false;
    }
    text = std::move(got.value());
    return true;
}

} // namespace

std::vector<std::string> config_words(std::string_view text, const std::string& name, std::string& error)
{
    std::vector<std::string> words;
    std::set<std::string, std::less<>> seen;
    int number = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = name + " line " + std::to_string(number) + ": ";
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = where + "no '='; write each setting as name = value";
            return {};
        }
        std::string_view key = trimmed(line.substr(0, eq));
        std::string_view value = trimmed(line.substr(eq + 1));
        bool good = !key.empty();
        for (char c : key)
            good = good && name_char(c);
        if (!good) {
            error = where + "no name before '='; write each setting as name = value (port = 8080)";
            return {};
        }
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string option = "--" + std::string(key);
        for (char& c : option)
            if (c == '_')
                c = '-';
        if (option == "--config") {
            error = where + "config: a configuration file cannot name another; give its settings here";
            return {};
        }
        if (!seen.insert(option).second) {
            error = where + std::string(key) + " is given twice; keep one of them";
            return {};
        }
        words.push_back(option);
        words.emplace_back(value);
    }
    return words;
}

std::vector<std::string> expand_config(int argc, const char* const* argv, std::string& error)
{
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        std::string path;
        if (i > 0 && word == "--config") {
            if (i + 1 >= argc) {
                error = "--config: a value is missing; give the configuration file";
                return {};
            }
            path = argv[++i] ? argv[i] : "";
        } else if (i > 0 && word.rfind("--config=", 0) == 0) {
            path = word.substr(9);
        } else {
            out.push_back(word);
            continue;
        }
        if (path.empty()) {
            error = "--config: give the configuration file";
            return {};
        }
        std::string text;
        if (!read_whole(path, text, error))
            return {};
        const std::vector<std::string> words = config_words(text, path, error);
        if (!error.empty())
            return {};
        out.insert(out.end(), words.begin(), words.end());
    }
    return out;
}
