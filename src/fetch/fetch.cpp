/*
 * Decides where a fetch by URL is carried out and where its cache lies. When the fetching is
 * linked into the program, the weak door symbol has an address and is called directly; otherwise
 * the module is loaded on the first fetch and its door used from then on.
 */
#include "fetch/fetch.h"

#include "modules/loader.h"
#include "fetch/transfer.h"

#include <cctype>
#include <cstdlib>

// Present when this program holds the fetching itself.
extern "C" const fetch::door* heliotab_fetch_door() __attribute__((weak));

namespace fetch {
namespace {

// Only s is folded, so p must be given in lower case.
bool starts_nocase(std::string_view s, std::string_view p)
{
    if (s.size() < p.size())
        return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != p[i])
            return false;
    return true;
}

struct loaded {
    const door* d = nullptr;
    std::string error;
};

} // namespace

bool is_url(std::string_view s) { return starts_nocase(s, "http://") || starts_nocase(s, "https://"); }

std::string cache_folder(const settings& s) {
    if (!s.cache_dir.empty()) return s.cache_dir;
    // A relative XDG_CACHE_HOME is passed over and HOME is tried next.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return std::string(x) + "/heliotab";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/heliotab";
    return {};
}

result fetch_url(const std::string& url, const settings& s, const body_check& check)
{
    if (heliotab_fetch_door)
        return heliotab_fetch_door()->fetch_url(url, s, check);
    // Set once per process, so a failed load is remembered too: later fetches are refused with the
    // same message, without another try.
    static const loaded l = [] {
        const outcome<const void*> d = load_module("fetch", door::stamp_here(), "fetching by URL needs");
        return d ? loaded{static_cast<const door*>(*d), {}} : loaded{nullptr, d.message()};
    }();
    if (!l.d)
        return refused(l.error);
    return l.d->fetch_url(url, s, check);
}

} // namespace fetch
