// Element files by URL: fetched over HTTP or HTTPS by libcurl and kept in
// a cache, so that the next fetch is conditional and a failed one can fall
// back on the copy of last time.
//
// libcurl reads the proxies of the environment (http_proxy, https_proxy,
// no_proxy), checks certificates against the system's store (and those of
// --cacert besides), follows redirects between http and https only, and
// takes credentials from ~/.netrc (or --netrc FILE): a URL holding a user
// or password is refused, so no secret stands on a command line or in a
// message. libcurl is started on the first fetch only.
//
// The cache: one folder, $XDG_CACHE_HOME/heliotab (~/.cache/heliotab
// without it) or --cache DIR, made private (0700). A URL's copy is named by
// the SHA-256 of the URL, never by the URL itself: HASH holds the body,
// HASH.meta the URL, the ETag, the Last-Modified and when the copy was last
// confirmed.
#pragma once

#include "status/outcome.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace fetch {

// Whether an --elements value is a URL (http:// or https://, any case).
bool is_url(std::string_view s);

struct settings {
    std::string cache_dir;          // empty: the default folder
    bool offline = false;           // the cache alone
    std::string netrc;              // empty: ~/.netrc when there is one
    std::string cacert;             // PEM certificates trusted besides the system's
    long connect_ms = 10000;        // time to connect
    long total_ms = 60000;          // the whole transfer
    std::size_t max_bytes = 0;      // the largest body taken; 0: no limit
    std::function<bool()> stop;     // asked now and then during a transfer; true ends it (a server stopping)
};

// The cache folder settings name: cache_dir, or the default one.
std::string cache_folder(const settings& s);

// Whether a body is good, or why it is not ("not an element file: ...").
using body_check = std::function<done(const std::string& body)>;

enum class origin { network, not_modified, cache };

struct fetched {
    std::string body;
    std::string warning;            // from the cache after a failure: the failure and the copy's age
    origin from = origin::network;
    std::string etag, last_modified;
};

// What a fetch gives: the body, or a refusal that says what went wrong
// and what to do, without the door's name.
using result = outcome<fetched>;

// Fetches url; a body that check refuses counts as a failed fetch. On
// success the body is put in the cache (a warning says when it cannot be).
result fetch_url(const std::string& url, const settings& s, const body_check& check);

} // namespace fetch
