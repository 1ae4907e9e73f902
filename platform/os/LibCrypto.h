#pragma once
// OpenSSL's libcrypto, opened at the first call of one of its functions
// instead of with the program: the first screen needs none of them, and the
// library is among the slowest to load. Code that calls libcrypto includes
// its headers as usual, does not link it, and calls each function through
// LIBCRYPTO(name):
//     LIBCRYPTO(RAND_bytes)(buffer, size)
// The address is looked up once per call site, with the function's own type.
// libcrypto is a dependency of the package: when it cannot be opened, or
// lacks a function, the program ends with the reason. Any thread.

namespace libcrypto {

// The address of libcrypto's function `name`, the library opened at the first call.
void* function(const char* name);

} // namespace libcrypto

#define LIBCRYPTO(name)                                                                                                \
    ([]() {                                                                                                            \
        static const auto resolved = reinterpret_cast<decltype(&::name)>(::libcrypto::function(#name));                \
        return resolved;                                                                                               \
    }())
