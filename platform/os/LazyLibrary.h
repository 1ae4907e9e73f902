#pragma once
// A shared library opened at the first call of one of its functions instead
// of with the program, for libraries the first screen does not need. Code
// that calls such a library includes its headers as usual, does not link it,
// and calls each function through the library's front end (LIBCRYPTO,
// LIBSODIUM, LIBQRENCODE):
//     LIBSODIUM(randombytes_buf)(buffer, size)
// The address is looked up once per call site, with the function's own type.
// These libraries are dependencies of the package: when one cannot be opened,
// or lacks a function, the program ends with the reason. Any thread.
#include <mutex>

class LazyLibrary {
public:
    // `file` is the library's SONAME, which the dynamic loader finds.
    explicit constexpr LazyLibrary(const char* file)
        : file_(file)
    {
    }
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of the library's function `name`, the library opened (once)
    // at the first call.
    void* function(const char* name);

private:
    const char* file_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

// The address of `name` from the front end `library` (a namespace with a
// function(const char*)), looked up at the call site's first run and typed as
// the function the library's header declares.
#define LAZY_LIBRARY_FUNCTION(library, name)                                                                           \
    ([]() {                                                                                                            \
        static const auto resolved = reinterpret_cast<decltype(&::name)>(::library::function(#name));                  \
        return resolved;                                                                                               \
    }())
