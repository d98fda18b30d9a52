/*
 * Gives the caller a table of entry points, a door, for the printed pages or the server. A door
 * linked into the program is used at once; otherwise load finds the module from the program's own
 * path and opens it, and checked refuses it unless it matches this build. The result of load is
 * held in a static, so a module is looked for once a run, and a failure is remembered as well.
 */
#include "shell/modules.h"

#include "shell/pages_module.h"
#include "shell/serve_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits.h>
#include <string_view>

// Present when this program holds the part itself.
extern "C" const page_door* heliotab_pages_door() __attribute__((weak));
// A weak function that nothing defines has a null address instead of failing the link, which is
// what pages and server test.
extern "C" const serve_door* heliotab_serve_door() __attribute__((weak));

#ifndef HELIOTAB_MODULE_DIR
// Relative to the program's folder: a program in /usr/bin looks in /usr/bin/../lib/heliotab, which
// load shortens to /usr/lib/heliotab.
#define HELIOTAB_MODULE_DIR "../lib/heliotab"
#endif

namespace {

// The folder of the running program, from the kernel's own link: empty
// when it cannot be read.
std::string program_folder()
{
    // readlink adds no terminating zero, so the path is taken by the length returned.
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    const std::string_view path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash));
}

// Holds either a door or an error. The door is untyped because load serves both modules; checked
// gives it its type.
struct loaded {
    const void* door = nullptr;
    std::string error;
};

// Loads `file` from the installed folder beside the program, else from
// the build tree's, and asks it for its door through `entry`.
loaded load(const char* file, const char* entry, const char* what)
{
    loaded r;
    const std::string folder = program_folder();
    const std::string tail = std::string("; reinstall heliotab");
    if (folder.empty()) {
        r.error = std::string(what) + " " + file + ", but the program's own path cannot be read from /proc/self/exe: " +
                  std::strerror(errno) + "; run heliotab with /proc mounted";
        return r;
    }
    const std::string places[] = {
        std::filesystem::path(folder + "/" HELIOTAB_MODULE_DIR "/" + file).lexically_normal().string(),
        folder + "/lib/heliotab/" + file};
    const std::string* path = nullptr;
    for (const std::string& p : places) {
        // The first place where the file exists is the one used; if that file then fails to load,
        // the second is not tried.
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            path = &p;
            break;
        }
    }
    if (!path) {
        r.error = std::string(what) + " " + file + ", which is not at " + places[0] + tail;
        return r;
    }
    // RTLD_NOW resolves every function now, so a missing one is reported here and not in the
    // middle of a run. On success the handle is never closed, because the door and its functions
    // live inside the module.
    void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        r.error = std::string(what) + " " + *path + ", which cannot be loaded: " + (why ? why : "unknown error") + tail;
        return r;
    }
    using entry_fn = const void* (*)();
    const auto fn = reinterpret_cast<entry_fn>(::dlsym(handle, entry));
    r.door = fn ? fn() : nullptr;
    if (!r.door) {
        r.error = std::string(what) + " " + *path + ", which is not a module of heliotab" + tail;
        ::dlclose(handle);
    }
    return r;
}

// A door of this build, or the error saying the module is of another one.
template <class Door>
const Door* checked(const loaded& l, std::size_t input_size, const char* file, std::string& error)
{
    if (!l.door) {
        error = l.error;
        return nullptr;
    }
    const Door* d = static_cast<const Door*>(l.door);
    // Size of door, size of input and version must all agree: C++ objects are passed across this
    // boundary, and both sides must lay them out alike.
    if (d->size != sizeof(Door) || d->input_size != input_size || std::string_view(d->version) != HELIOTAB_VERSION) {
        error = std::string(file) + " is of another build of heliotab (" + d->version + ", this is " +
                HELIOTAB_VERSION "); reinstall heliotab";
        return nullptr;
    }
    return d;
}

} // namespace

const page_door* pages(std::string& error)
{
    if (heliotab_pages_door)
        return heliotab_pages_door();
    // Loaded on the first call and kept. checked runs on each call, so `error` is set again every
    // time a failed module is asked for.
    static const loaded l = load("heliotab-pages.so", "heliotab_pages_door", "the printed pages need");
    return checked<page_door>(l, sizeof(page_input), "heliotab-pages.so", error);
}

const serve_door* server(std::string& error)
{
    if (heliotab_serve_door)
        return heliotab_serve_door();
    static const loaded l = load("heliotab-serve.so", "heliotab_serve_door", "the server needs");
    return checked<serve_door>(l, 0, "heliotab-serve.so", error);
}
