// The fetching itself, with libcurl and OpenSSL: the part of fetch/fetch.h
// that a run loads only when it fetches (heliotab-fetch.so, base/loader.h).
#pragma once

#include "base/loader.h"
#include "fetch/fetch.h"

namespace fetch {

// fetch_url's work: the URL's checks, the cache, the transfer.
result transfer(const std::string& url, const settings& s, const body_check& check);

// What heliotab-fetch.so offers.
struct door {
    module_stamp stamp;
    result (*fetch_url)(const std::string& url, const settings& s, const body_check& check);

    static module_stamp stamp_here() { return {sizeof(door), sizeof(settings) + sizeof(result), HELIOTAB_VERSION}; }
};

} // namespace fetch

extern "C" const fetch::door* heliotab_fetch_door();
