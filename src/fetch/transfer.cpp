/*
 * Fetches one URL through libcurl and keeps the body and its validators in a cache folder, so that
 * the next request can be conditional. The entry function checks the URL, reads the cached copy,
 * has get run the request with that copy's validators, lets the caller's check judge the body and
 * then stores it. When get or the check refuses, the cached copy is returned with a warning, if
 * there is one. During the request libcurl calls on_body and on_header, which fill one record
 * inside get's answer. The door at the end is how fetch_url reaches all this.
 */
#include "fetch/transfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace fetch {
namespace {

namespace fs = std::filesystem;

// p must be in lower case, since only s is folded.
bool starts_nocase(std::string_view s, std::string_view p) {
    if (s.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != p[i]) return false;
    return true;
}

// Two digits a byte, high half first: the byte 0xa7 gives "a7", and the 32 bytes of a SHA-256 give
// a name of 64 characters.
std::string sha256_hex(std::string_view s) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(s.data(), s.size(), md, &n, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// A file's whole text, at most limit bytes (0: any); false when it cannot be read or is larger.
bool read_small(const fs::path& p, std::size_t limit, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.clear();
    char buf[1 << 16];
    // The last, short read sets the stream's fail state but still delivers bytes, so gcount must
    // be asked as well or the end of the file would be lost. The limit is tested after each block,
    // so out may hold up to one block more than limit when this returns false.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.append(buf, std::size_t(in.gcount()));
        if (limit != 0 && out.size() > limit) return false;
    }
    return !in.bad();
}

// Writes a file whole, through a temporary one beside it, private to the user.
bool write_whole(const fs::path& p, const std::string& text) {
    // The temporary file stands in the same folder so that the rename stays within one file system
    // and replaces the old file in one step: a reader finds the old text or the new one, not half
    // of it. The chmod comes while the file is still empty.
    const fs::path tmp = p.string() + ".part";
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return false;
        ::chmod(tmp.c_str(), 0600);
        const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // fclose stands first in the condition so that the file is closed even after a short
        // write. It also flushes the last buffered bytes, so a full disk may show only here.
        if (std::fclose(f) != 0 || !ok) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) std::remove(tmp.c_str());
    return !ec;
}

// A copy counts only when present is true. read_cache may return etag, last_modified or part of a
// body with present false, so test present before using the rest.
struct cached {
    bool present = false;
    std::string body, etag, last_modified;
    std::time_t confirmed = 0;
};

// The copy of url in the folder, when there is one of that very URL.
cached read_cache(const fs::path& dir, const std::string& url, std::size_t limit) {
    cached c;
    const std::string h = sha256_hex(url);
    std::string meta;
    if (!read_small(dir / (h + ".meta"), 1 << 16, meta)) return c;
    std::string u;
    std::size_t at = 0;
    while (at < meta.size()) {
        // A line is a key, a blank and the value, split at the first blank only, because dates
        // hold blanks themselves. An empty validator is stored as "etag " and comes back as an
        // empty string. Lines without a blank and unknown keys are skipped.
        const std::size_t nl = meta.find('\n', at);
        const std::string line = meta.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? meta.size() : nl + 1;
        const std::size_t sp = line.find(' ');
        if (sp == std::string::npos) continue;
        const std::string k = line.substr(0, sp), v = line.substr(sp + 1);
        if (k == "url") u = v;
        else if (k == "etag") c.etag = v;
        else if (k == "last-modified") c.last_modified = v;
        else if (k == "confirmed") c.confirmed = std::time_t(std::strtoll(v.c_str(), nullptr, 10));
    }
    // The stored URL must equal the one asked for, and a body larger than the present limit counts
    // as no copy, so lowering max_bytes can make an older copy unusable.
    if (u != url || !read_small(dir / h, limit, c.body)) return c;
    c.present = true;
    return c;
}

// with_body is false after a 304, when only the confirmation time has changed and the body on disk
// stays as it is.
done write_cache(const fs::path& dir, const std::string& url, const cached& c, bool with_body) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return not_written("cannot make the cache folder " + dir.string() + ": " + ec.message());
    ::chmod(dir.c_str(), 0700);
    const std::string h = sha256_hex(url);
    // One value a line works because none can hold a line break: header_value drops them, and a
    // URL with control characters is refused before this point.
    const std::string meta = "url " + url + "\netag " + c.etag + "\nlast-modified " + c.last_modified +
                             "\nconfirmed " + std::to_string(static_cast<long long>(c.confirmed)) + "\n";
    // The body goes first, and the meta is not tried when it fails, so the old body keeps its old
    // validators.
    if ((with_body && !write_whole(dir / h, c.body)) || !write_whole(dir / (h + ".meta"), meta))
        return not_written("cannot write the cache folder " + dir.string() + ": " + std::strerror(errno));
    return {};
}

// 150 s gives "2 minutes", 5400 s "1.5 hours" and 172800 s "2.0 days". Minutes are rounded down,
// and a time in the future, as after the clock was set back, gives "0 minutes" rather than a
// negative age.
std::string age_text(std::time_t then) {
    const double s = std::difftime(std::time(nullptr), then);
    char out[64];
    if (s < 3600)
        std::snprintf(out, sizeof out, "%.0f minutes", std::max(0.0, std::floor(s / 60)));
    else if (s < 2 * 86400)
        std::snprintf(out, sizeof out, "%.1f hours", s / 3600);
    else
        std::snprintf(out, sizeof out, "%.1f days", s / 86400);
    return out;
}

// The reason phrase of a status the server did not name (HTTP/2 has none).
const char* reason_of(long code) {
    switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    }
    // For a status not listed, the message then shows the number alone.
    return "";
}

// What the two libcurl callbacks gather; get sets limit before the transfer starts.
struct transfer {
    std::string body;
    std::size_t limit = 0;
    bool too_big = false;
    std::string reason, etag, last_modified; // of the last response (after redirects)
};

// libcurl calls this for each piece of the body, and a return other than len ends the transfer
// with a write error. With a limit of 1000 and 900 bytes held, a piece of 200 is refused whole.
// too_big tells get why, since the error code alone would not.
std::size_t on_body(char* p, std::size_t size, std::size_t n, void* data) {
    auto* t = static_cast<transfer*>(data);
    const std::size_t len = size * n;
    if (t->limit != 0 && t->body.size() + len > t->limit) {
        t->too_big = true;
        return 0;
    }
    t->body.append(p, len);
    return len;
}

// Callers have already matched the name and its colon. The line ETag: "a1" with its line end gives
// "a1", the quotes kept, as they belong to the tag and must be sent back unchanged.
std::string header_value(std::string_view line) {
    std::string_view v = line.substr(line.find(':') + 1);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.remove_suffix(1);
    std::string out;
    for (char c : v)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// Called once for each header line of each response, redirects included, so the values left at the
// end are those of the last one. It must return the full size, or libcurl ends the transfer.
std::size_t on_header(char* p, std::size_t size, std::size_t n, void* data) {
    auto* t = static_cast<transfer*>(data);
    const std::string_view line(p, size * n);
    if (starts_nocase(line, "http/")) {
        // A new response (after a redirect, or a 100): its own headers.
        t->etag.clear();
        t->last_modified.clear();
        t->reason.clear();
        // "HTTP/1.1 404 Not Found": the words after the code.
        std::string_view r = line;
        while (!r.empty() && (r.back() == '\r' || r.back() == '\n' || r.back() == ' ')) r.remove_suffix(1);
        // In "HTTP/1.1 404 Not Found" a is 8 and b is 12, so the reason starts at 13. "HTTP/2 404"
        // has no second blank: b is npos, the reason stays empty and reason_of supplies it.
        const std::size_t a = r.find(' ');
        const std::size_t b = a == std::string_view::npos ? a : r.find(' ', a + 1);
        if (b != std::string_view::npos) t->reason = std::string(r.substr(b + 1));
    } else if (starts_nocase(line, "etag:")) {
        t->etag = header_value(line);
    } else if (starts_nocase(line, "last-modified:")) {
        t->last_modified = header_value(line);
    }
    return size * n;
}

// Adds the certificates of a PEM file to those the TLS library trusts
// already (the system's store, which libcurl has loaded).
CURLcode add_certificates(CURL*, void* ssl_ctx, void* data) {
    // libcurl passes the pointer given as CURLOPT_SSL_CTX_DATA, which is get's cacert string. The
    // BIO reads that memory in place, without a copy.
    const std::string& pem = *static_cast<const std::string*>(data);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), int(pem.size())), BIO_free);
    if (!bio) return CURLE_OUT_OF_MEMORY;
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
    int added = 0;
    // The loop ends when no further certificate can be read. The store holds its own reference to
    // what it takes, so x is freed here either way.
    while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, x) == 1) ++added;
        X509_free(x);
    }
    // A file without one usable certificate fails the connection, and get turns this code into the
    // --cacert message.
    return added > 0 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

// A nonzero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. get installs this only when
// stop is set, as calling an empty std::function throws.
int on_progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& stop = *static_cast<const std::function<bool()>*>(data);
    return stop() ? 1 : 0;
}

// The global start must happen once and before any handle is made; call_once makes other threads
// wait until it is done.
void start_curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Keeps the port and any user part, so the caller can look for '@' in the result. An '@' in the
// path or query lies outside it and is allowed.
std::string host_of(const std::string& url) {
    std::size_t from = url.find("://");
    from = from == std::string::npos ? 0 : from + 3;
    const std::size_t to = url.find_first_of("/?#", from);
    return url.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// What a transfer brought: the body, or the answer that the copy is
// still good.
struct answer {
    // When true, t.body is not the element file, and the caller must use its cached copy.
    bool not_modified = false;
    transfer t;
};

// Runs one request and reads nothing from the cache and writes nothing to it. It succeeds for a
// 2xx status, or for a 304 when c is present; every other end is a refusal with its advice.
outcome<answer> get(const std::string& url, const settings& s, const cached& c) {
    answer a;
    start_curl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
    if (!h) {
        return refused("cannot start the transfer (out of memory)");
    }
    // libcurl is given only the addresses of cacert, errbuf, a.t and s.stop, so they must stay
    // alive and in place until the transfer has ended.
    std::string cacert;
    if (!s.cacert.empty() && !read_small(s.cacert, 1 << 20, cacert)) {
        return refused("--cacert " + s.cacert + ": cannot read the file (or it is over 1 MB); give a file of PEM certificates");
    }
    char errbuf[CURL_ERROR_SIZE] = "";
    a.t.limit = s.max_bytes;
    CURL* e = h.get();
    // curl_easy_setopt is variadic and converts nothing: numbers must be passed as long, or as
    // curl_off_t for the _LARGE option, hence the 1L and the casts.
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Left alone, libcurl would also accept other schemes it was built with, such as file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which does not work in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, s.connect_ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, s.total_ms);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "heliotab/" HELIOTAB_VERSION);
    curl_easy_setopt(e, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    if (!s.netrc.empty()) curl_easy_setopt(e, CURLOPT_NETRC_FILE, s.netrc.c_str());
    // This refuses a length the server announces as too large; on_body catches a body that grows
    // past the limit without such an announcement.
    if (s.max_bytes != 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s.max_bytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &a.t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &a.t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf);
    if (s.stop) {
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s.stop);
        // Progress calls are off by default, so without this stop would not be asked.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    }
    if (!cacert.empty()) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, add_certificates);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &cacert);
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    // Without a present copy no condition is sent, since a 304 would leave nothing to return.
    // curl_slist_append copies each string, so the temporaries may go, but the list itself must
    // last through the transfer, and headers owns it for that.
    if (c.present) {
        curl_slist* l = nullptr;
        if (!c.etag.empty()) l = curl_slist_append(l, ("If-None-Match: " + c.etag).c_str());
        if (!c.last_modified.empty()) l = curl_slist_append(l, ("If-Modified-Since: " + c.last_modified).c_str());
        headers.reset(l);
        if (l) curl_easy_setopt(e, CURLOPT_HTTPHEADER, l);
    }

    const CURLcode rc = curl_easy_perform(e);
    long code = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    const std::string host = host_of(url);
    const std::string detail = errbuf[0] ? std::string(errbuf) : curl_easy_strerror(rc);
    // Tested before the switch, because a body stopped by on_body arrives there as a plain write
    // error and would get the general message.
    if (a.t.too_big || rc == CURLE_FILESIZE_EXCEEDED) {
        return refused("the answer is larger than the limit of " + std::to_string(s.max_bytes) +
                  " bytes; give a URL of a smaller element file");
    }
    switch (rc) {
    case CURLE_OK: break;
    case CURLE_COULDNT_RESOLVE_HOST:
        return refused("no such host " + host + "; check the URL and the network");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return refused("the proxy's host is unknown (" + detail + "); check https_proxy and http_proxy");
    case CURLE_COULDNT_CONNECT:
        return refused("could not connect to " + host + " (" + detail + "); check the URL, or try later");
    case CURLE_OPERATION_TIMEDOUT:
        return refused("no answer in time (" + detail + "); try later");
    case CURLE_PEER_FAILED_VERIFICATION:
        return refused("TLS: the server's certificate is not trusted (" + detail +
                  "); give its issuer's certificate with --cacert FILE, or check the URL");
    case CURLE_SSL_CACERT_BADFILE:
        return refused("--cacert " + s.cacert + ": holds no PEM certificate; give a file of \"BEGIN CERTIFICATE\" blocks");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
        return refused("TLS: the secure connection failed (" + detail + "); check the URL (http:// or https://)");
    case CURLE_ABORTED_BY_CALLBACK:
        return refused("the fetch was stopped");
    case CURLE_TOO_MANY_REDIRECTS:
        return refused("too many redirects (" + detail + "); check the URL");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return refused("only http:// and https:// are fetched, and redirects only to them (" + detail + ")");
    default:
        return refused(detail + "; check the URL, or try later");
    }
    // A 304 without a copy falls through to the next test and is refused like any other status
    // outside 200 to 299.
    if (code == 304 && c.present) {
        a.not_modified = true;
        return a;
    }
    // libcurl reports CURLE_OK for a 404 as well, so the status has to be judged here.
    if (code < 200 || code >= 300) {
        std::string reason = a.t.reason.empty() ? reason_of(code) : a.t.reason;
        return refused("the server answered HTTP " + std::to_string(code) + (reason.empty() ? "" : " " + reason) +
                  (code == 401 || code == 403 ? "; give the login in ~/.netrc or --netrc FILE"
                                              : "; check the URL"));
    }
    return a;
}

} // namespace

// Bytes of the URL are compared as unsigned values, so one of 0x80 or more is not taken for a
// control character.
result transfer(const std::string& url, const settings& s, const body_check& check) {
    // user:password@ in the URL would stand on the command line and in every message.
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f)
            return refused("a URL holds no blanks or control characters; give it as the source publishes it");
    const std::string host = host_of(url);
    if (host.find('@') != std::string::npos)
        return refused("a URL with a user or password is refused; put the login in ~/.netrc (or --netrc FILE) instead");
    const std::string folder = cache_folder(s);
    const fs::path dir(folder);
    // With no folder to be had the fetch still works: there is no copy to fall back on, the
    // request is unconditional and nothing is written.
    const cached c = folder.empty() ? cached{} : read_cache(dir, url, s.max_bytes);
    // Copies out of c, which stays unchanged, so it can serve at whatever later step a failure
    // comes.
    const auto copy = [&](origin from, std::string warning) {
        return fetched{c.body, std::move(warning), from, c.etag, c.last_modified};
    };
    // The reason for the failure becomes the warning when a copy exists, and the refusal itself
    // when none does.
    const auto from_cache = [&](const std::string& why) -> result {
        if (!c.present)
            return refused(why);
        return copy(origin::cache, why + "; using the copy cached " + age_text(c.confirmed) + " ago");
    };
    if (s.offline) {
        if (!c.present)
            return refused("--offline: no copy in the cache " +
                           (folder.empty() ? std::string("(no folder)") : folder) +
                           "; fetch it once without --offline");
        return copy(origin::cache, {});
    }
    outcome<answer> got = get(url, s, c);
    if (!got) return from_cache(got.message());
    answer& a = *got;
    // Starting from the old copy carries its etag and last_modified along, which a 304 needs, as
    // they are written again with the new time.
    cached keep = c;
    keep.confirmed = std::time(nullptr);
    if (a.not_modified) {
        // The copy is good: a confirmation time not kept only makes its
        // age look older next time.
        if (!folder.empty()) (void)write_cache(dir, url, keep, false);
        return copy(origin::not_modified, {});
    }
    // The check comes before anything is stored, so a refused body, such as an error page sent
    // with status 200, does not replace the good copy.
    if (check) {
        if (const done good = check(a.t.body); !good) return from_cache(good.message());
    }
    keep.body = std::move(a.t.body);
    keep.etag = a.t.etag;
    keep.last_modified = a.t.last_modified;
    fetched r;
    if (!folder.empty()) {
        // A failed write does not fail the fetch; the body is still returned, with the warning.
        if (const done kept = write_cache(dir, url, keep, true); !kept)
            r.warning = kept.message() + "; the next fetch cannot be conditional";
    }
    r.from = origin::network;
    r.etag = keep.etag;
    r.last_modified = keep.last_modified;
    // Moved out last, after write_cache has read it.
    r.body = std::move(keep.body);
    return r;
}

} // namespace fetch

// The C linkage gives the function the plain name that the weak declaration in fetch_url's file
// refers to.
extern "C" const fetch::door* heliotab_fetch_door()
{
    // Static, so the pointer handed out stays valid after the return. The stamp is made from the
    // sizes and version this code was built with, and fetch_url passes its own to the loader.
    static const fetch::door d{fetch::door::stamp_here(), &fetch::transfer};
    return &d;
}
