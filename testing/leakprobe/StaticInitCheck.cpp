// Lists the allocations that the static initializers of shared libraries
// make while the library is loaded. A leak made there would be hidden by the
// leak suppressions' entry for the loader's _dl_init (which GLib's
// constructor needs: its frames have no names), so our libraries' static
// initializers allocate nothing: what they would make is made at its first
// use instead.
//
//   tolvana_static_init_check LIBRARY...
// Each library is loaded in a process of its own, after the libraries it
// needs (whose initializers are theirs, not its own); every allocation made
// while it loads with a frame of the library itself on its stack is listed,
// but for the C library's table of the destructors to run at exit and Qt's
// registration of the library's compiled resources.
// Exits 1 when any library allocates. Not for sanitized builds, whose
// allocator this program cannot stand in front of.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
}

namespace {

// The library being loaded: its address range, found once it is mapped.
const char* subject = nullptr;
bool watching = false;
bool inHook = false;
int found = 0;

constexpr int kFrames = 48;

bool inSubject(void* address)
{
    Dl_info info;
    return dladdr(address, &info) && info.dli_fname && std::strcmp(info.dli_fname, subject) == 0;
}

// Where the C library asks for the blocks of its table of exit functions
// (one for every 32 objects with a destructor), found by calibrate().
void* exitTableCaller = nullptr;
bool calibrating = false;

// The first frame outside this program: the allocator's caller.
void* callerOf(void* const* frames, int count)
{
    Dl_info own;
    if (!dladdr(reinterpret_cast<void*>(&callerOf), &own))
        return nullptr;
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_fbase != own.dli_fbase)
            return frames[i];
    }
    return nullptr;
}

void noteAllocation(size_t size)
{
    if ((!watching && !calibrating) || inHook)
        return;
    inHook = true;
    void* frames[kFrames];
    const int count = backtrace(frames, kFrames);
    if (calibrating) {
        exitTableCaller = callerOf(frames, count);
        inHook = false;
        return;
    }
    // Not the initializers' own: the C library's table of exit functions and
    // Qt's registration of the compiled resources, which take themselves out
    // again when the library is unloaded. Both are kept and freed by their
    // owners.
    if (exitTableCaller && callerOf(frames, count) == exitTableCaller) {
        inHook = false;
        return;
    }
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_sname && std::strstr(info.dli_sname, "qRegisterResourceData")) {
            inHook = false;
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!inSubject(frames[i]))
            continue;
        Dl_info info;
        dladdr(frames[i], &info);
        char line[1024];
        const auto offset
            = static_cast<unsigned long>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase));
        // A function the library does not export has no name here: its
        // place in the library gives its source line.
        const int length = info.dli_sname
            ? std::snprintf(line, sizeof line, "%s: a static initializer allocates %zu bytes in %s+%#lx\n", subject,
                  size, info.dli_sname,
                  static_cast<unsigned long>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_saddr)))
            : std::snprintf(line, sizeof line,
                  "%s: a static initializer allocates %zu bytes at %#lx (llvm-symbolizer-19 --obj=%s %#lx names "
                  "its line)\n",
                  subject, size, offset, subject, offset);
        if (write(STDOUT_FILENO, line, size_t(length)) < 0) { }
        ++found;
        break;
    }
    inHook = false;
}

// The DT_NEEDED names of an ELF shared library.
std::vector<std::string> neededOf(const char* path)
{
    std::vector<std::string> names;
    const int fd = open(path, O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0)
        return names;
    void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return names;
    const auto* bytes = static_cast<const unsigned char*>(map);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNAMIC)
            continue;
        const char* strings = reinterpret_cast<const char*>(bytes + sections[sections[i].sh_link].sh_offset);
        const auto* entry = reinterpret_cast<const Elf64_Dyn*>(bytes + sections[i].sh_offset);
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_NEEDED)
                names.emplace_back(strings + entry->d_un.d_val);
    }
    munmap(map, size_t(st.st_size));
    return names;
}

void noExit(void*) { }

// Registers exit functions, as an initializer of an object with a destructor
// does, until the C library's table grows, noting where it asks for the new
// block. (Through a pointer the compiler cannot see through: a call of its
// own to register a function that does nothing it would leave out.)
bool calibrate()
{
    int (*volatile registerAtExit)(void (*)(void*), void*, void*) = __cxa_atexit;
    calibrating = true;
    for (int i = 0; i < 64 && !exitTableCaller; ++i)
        registerAtExit(noExit, nullptr, nullptr);
    calibrating = false;
    return exitTableCaller != nullptr;
}

// Loads the library's own needs first (from its folder when they are there,
// as its run path says) and the other libraries checked (a plug-in takes its
// symbols from the libraries of the program that opens it, which it does not
// name), then the library with its allocations watched.
int check(const char* path, const std::vector<const char*>& others)
{
    char real[PATH_MAX];
    if (!realpath(path, real)) {
        std::fprintf(stderr, "%s: not found\n", path);
        return 2;
    }
    std::string folder(real);
    folder.resize(folder.rfind('/') + 1);
    for (const std::string& name : neededOf(real)) {
        const std::string beside = folder + name;
        const std::string& open = access(beside.c_str(), F_OK) == 0 ? beside : name;
        if (!dlopen(open.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            std::fprintf(stderr, "%s: cannot load its %s: %s\n", real, name.c_str(), dlerror());
            return 2;
        }
    }
    // The unwinder loads its own library at its first use: not while watching.
    void* frames[4];
    backtrace(frames, 4);
    if (!calibrate()) {
        std::fprintf(stderr, "%s: the C library's table of exit functions did not grow\n", real);
        return 2;
    }
    subject = real;
    watching = true;
    void* library = dlopen(real, RTLD_NOW | RTLD_GLOBAL);
    if (!library) {
        // A plug-in: the others first, still watched, as one of them may
        // load this library as its own need.
        std::vector<const char*> waiting;
        for (const char* other : others)
            if (std::strcmp(other, path) != 0)
                waiting.push_back(other);
        for (bool loadedOne = true; loadedOne;) {
            loadedOne = false;
            for (auto it = waiting.begin(); it != waiting.end();) {
                if (dlopen(*it, RTLD_NOW | RTLD_GLOBAL)) {
                    it = waiting.erase(it);
                    loadedOne = true;
                } else {
                    ++it;
                }
            }
        }
        library = dlopen(real, RTLD_NOW | RTLD_GLOBAL);
    }
    watching = false;
    if (!library) {
        std::fprintf(stderr, "%s: %s\n", real, dlerror());
        return 2;
    }
    return found ? 1 : 0;
}

} // namespace

extern "C" {
void* malloc(size_t size)
{
    noteAllocation(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    noteAllocation(size);
    return __libc_realloc(block, size);
}
void* memalign(size_t alignment, size_t size)
{
    noteAllocation(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
    noteAllocation(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    noteAllocation(size);
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : ENOMEM;
}
void free(void* block)
{
    __libc_free(block);
}
}

int main(int argc, char** argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0)
            _exit(check(argv[i], std::vector<const char*>(argv + 1, argv + argc)));
        int result = 0;
        waitpid(child, &result, 0);
        const int code = WIFEXITED(result) ? WEXITSTATUS(result) : 3;
        if (code > status)
            status = code;
    }
    return status;
}
