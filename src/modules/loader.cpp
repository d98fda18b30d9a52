/*
 * Turns a module's name into a pointer to its door, through steps that each feed the next or end
 * in a refusal. The program's folder gives two candidate paths, the first that exists is opened,
 * its entry function is called, and the stamp heading the returned table is compared with the
 * caller's. Each refusal begins with `need`, so that text must read on into a file name.
 */
#include "modules/loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string_view>

#ifndef HELIOTAB_MODULE_DIR
#define HELIOTAB_MODULE_DIR "../lib/heliotab"
#endif

namespace {

// The folder of the running program, from the kernel's own link: empty
// when it cannot be read.
std::string program_folder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length n alone marks the end of the path.
    const std::string_view path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash));
}

refusal not_loaded(std::string message) { return {std::move(message), exit_failed}; }

} // namespace

outcome<const void*> load_module(const std::string& name, const module_stamp& expected, const char* need)
{
    const std::string file = "heliotab-" + name + ".so";
    const std::string lead = std::string(need) + " ";
    const char* tail = "; reinstall heliotab";
    const std::string folder = program_folder();
    if (folder.empty()) {
        return not_loaded(lead + file + ", but the program's own path cannot be read from /proc/self/exe: " +
                          std::strerror(errno) + "; run heliotab with /proc mounted");
    }
    // With the default folder and a program in /usr/bin, these are /usr/lib/heliotab/ (the ".."
    // folded away as text) and /usr/bin/lib/heliotab/.
    const std::string places[] = {
        std::filesystem::path(folder + "/" HELIOTAB_MODULE_DIR "/" + file).lexically_normal().string(),
        folder + "/lib/heliotab/" + file};
    const std::string* path = nullptr;
    // The first file present is final: if it then fails to load, the second place is not tried.
    for (const std::string& p : places) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0) {
            path = &p;
            break;
        }
    }
    if (!path)
        return not_loaded(lead + file + ", which is not at " + places[0] + tail);
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call through the door.
    void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return not_loaded(lead + *path + ", which cannot be loaded: " + (why ? why : "unknown error") + tail);
    }
    using entry_fn = const void* (*)();
    const std::string entry = "heliotab_" + name + "_door";
    const auto fn = reinterpret_cast<entry_fn>(::dlsym(handle, entry.c_str()));
    const auto* door = static_cast<const module_stamp*>(fn ? fn() : nullptr);
    if (!door) {
        ::dlclose(handle);
        return not_loaded(lead + *path + ", which is not a module of heliotab" + tail);
    }
    if (door->size != expected.size || door->input_size != expected.input_size ||
        std::string_view(door->version) != expected.version) {
        // door->version points into the module, which must therefore still be loaded while this
        // message is built.
        return not_loaded(lead + *path + ", which is of another build of heliotab (" + door->version +
                          "; this is " + expected.version + ")" + tail);
    }
    return door;
}
