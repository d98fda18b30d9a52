// Reads arbitrary bytes as two pieces of a schedule (split at the first
// 0xFF byte, or the second piece empty) and merges them, checking what
// must hold whatever the pieces say: no crash; a refusal names the piece it
// is about; a merge that succeeds gives a file that is itself a piece
// of a schedule, and merging it alone gives it back unchanged.
#include "schedule/merge.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

std::string scratch(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/fuzz_merge." + std::to_string(::getpid()) + "." + name;
}

void put(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        broken("the scratch file opens", path);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = all.find('\xff');
    const std::string a = scratch("a"), b = scratch("b"), c = scratch("c");
    put(a, all.substr(0, cut));
    put(b, cut == std::string::npos ? std::string() : all.substr(cut + 1));
    std::string merged;
    bool ok = true;
    try {
        merge_pieces({a, b}, [&](const std::string& t) { merged += t; });
    } catch (const run_ended& e) {
        ok = false;
        const std::string m = e.what();
        if (m.rfind(a + ": ", 0) != 0 && m.rfind(b + ": ", 0) != 0)
            broken("a refusal names its piece:", m);
    }
    if (ok) {
        put(c, merged);
        std::string again;
        try {
            merge_pieces({c}, [&](const std::string& t) { again += t; });
        } catch (const run_ended& e) {
            broken("a merged file is a piece:", e.what());
        }
        if (again != merged)
            broken("a merged file merged alone is the same");
    }
    ::unlink(a.c_str());
    ::unlink(b.c_str());
    ::unlink(c.c_str());
    return 0;
}
