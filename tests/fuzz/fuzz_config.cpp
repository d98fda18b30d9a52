// Reads arbitrary server configuration files and checks what must hold
// whatever they say: no crash; a refusal keeps no words and names the
// line; accepted lines give option-and-value pairs, each option a name of
// lower-case letters, digits and dashes, and no --config among them; the
// server's parser takes those words or refuses them with a message, never
// silently; and the words written back as a file read back the same.
#include "serve/server.h"
#include "command_line/serve_config.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.substr(0, 400).c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const outcome<std::vector<std::string>> read = config_words(text, "serve.conf");
    if (!read) {
        if (read.message().rfind("serve.conf line ", 0) != 0)
            broken("a refusal does not name its line", read.message());
        if (read.error().status != exit_refused)
            broken("a refused file is an input refused", read.message());
        return 0;
    }
    const std::vector<std::string>& words = *read;
    if (words.size() % 2 != 0)
        broken("an option without its value");
    std::string again;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const std::string& o = words[i];
        if (o.size() < 3 || o.rfind("--", 0) != 0 || o == "--config")
            broken("not an option name", o);
        for (char c : o.substr(2))
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
                broken("a character outside option names", o);
        const std::string& v = words[i + 1];
        if (v.find('\n') != std::string::npos)
            broken("a value across lines", v);
        again += o.substr(2) + " = \"" + v + "\"\n";
    }
    const outcome<std::vector<std::string>> read_again = config_words(again, "serve.conf");
    if (!read_again || *read_again != words)
        broken("the words written back read otherwise", read_again ? std::string() : read_again.message());

    std::vector<const char*> argv{"serve"};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    const serve_parsed p = parse_serve(static_cast<int>(argv.size()), argv.data());
    if (!p.error.empty() && p.error.find("--") == std::string::npos && p.error.find('\'') == std::string::npos)
        broken("a refusal that names no option", p.error);
    // What is taken lies within the input table's ranges.
    if (p.error.empty() && (p.opt.port < 1 || p.opt.port > 65535 || p.opt.threads > 256 || p.opt.time_limit < 1 ||
                            p.opt.time_limit > 600 || p.opt.exit_after < 0 || p.opt.exit_after > 86400 ||
                            p.opt.bind.empty()))
        broken("an option out of its range was taken");
    return 0;
}
