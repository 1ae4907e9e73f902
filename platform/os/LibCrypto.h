#pragma once
// OpenSSL's libcrypto, opened at the first call of one of its functions
// (os/LazyLibrary.h): the first screen needs none of them, and the library is
// among the slowest to load.
//     LIBCRYPTO(RAND_bytes)(buffer, size)
#include "os/LazyLibrary.h"

namespace libcrypto {

// The address of libcrypto's function `name`, the library opened at the first call.
void* function(const char* name);

} // namespace libcrypto

#define LIBCRYPTO(name) LAZY_LIBRARY_FUNCTION(libcrypto, name)
