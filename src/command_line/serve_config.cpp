/*
 * Turns the server's argument list into one flat list of words, with each --config replaced by the
 * settings of the file it names. expand_config walks the arguments, reads a named file through
 * read_whole and hands its text to config_words, which checks it line by line. The first failure
 * ends the work and is returned as a refusal in place of the words.
 */
#include "command_line/serve_config.h"

#include "files/in_file.h"

#include <set>

namespace {

constexpr std::size_t max_config_bytes = 64 * 1024;

std::string_view trimmed(std::string_view s)
{
    // '\r' counts as blank so that a file with CRLF line ends reads the same.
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
outcome<std::string> read_whole(const std::string& path)
{
    read_result got = read_bounded(path, max_config_bytes);
    if (got.failure == read_failure::too_large)
        return refused("--config " + path + ": the file is larger than 64 KiB; a configuration holds a few lines");
    if (!got.ok())
        return refused("--config " + path + ": cannot read the file: " + got.message() +
                       "; give the server's configuration file");
    return std::move(got.value());
}

} // namespace

outcome<std::vector<std::string>> config_words(std::string_view text, const std::string& name)
{
    std::vector<std::string> words;
    // Names are kept in their final option spelling, so max_rows and max-rows count as the same
    // one. The set lasts for one call, so two files may give the same setting.
    std::set<std::string, std::less<>> seen;
    int number = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // Without a newline the rest becomes empty, which ends the loop after a last line that has
        // no line end.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::string where = name + " line " + std::to_string(number) + ": ";
        // The first '=' splits the line, so a value may itself contain '='.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return refused(where + "no '='; write each setting as name = value");
        }
        std::string_view key = trimmed(line.substr(0, eq));
        std::string_view value = trimmed(line.substr(eq + 1));
        bool good = !key.empty();
        for (char c : key)
            good = good && name_char(c);
        if (!good) {
            return refused(where + "no name before '='; write each setting as name = value (port = 8080)");
        }
        // The length test keeps a lone quote as it is; a value of "" becomes an empty word.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string option = "--" + std::string(key);
        for (char& c : option)
            if (c == '_')
                c = '-';
        if (option == "--config") {
            return refused(where + "config: a configuration file cannot name another; give its settings here");
        }
        if (!seen.insert(option).second) {
            return refused(where + std::string(key) + " is given twice; keep one of them");
        }
        // Name and value go in as two words, so a value with blanks stays whole.
        words.push_back(option);
        words.emplace_back(value);
    }
    return words;
}

outcome<std::vector<std::string>> expand_config(int argc, const char* const* argv)
{
    std::vector<std::string> out;
    // Word 0 is copied as it stands, whatever it says.
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        std::string path;
        if (i > 0 && word == "--config") {
            if (i + 1 >= argc) {
                return refused("--config: a value is missing; give the configuration file");
            }
            path = argv[++i] ? argv[i] : "";
        } else if (i > 0 && word.rfind("--config=", 0) == 0) {
            path = word.substr(9);
        } else {
            out.push_back(word);
            continue;
        }
        if (path.empty()) {
            return refused("--config: give the configuration file");
        }
        const outcome<std::string> text = read_whole(path);
        if (!text)
            return text.error();
        const outcome<std::vector<std::string>> words = config_words(*text, path);
        if (!words)
            return words.error();
        // The file's words take the place of the --config, which keeps the order against the
        // options around it.
        out.insert(out.end(), words->begin(), words->end());
    }
    return out;
}
