#pragma once
// libsodium, opened at the first call of one of its functions
// (os/LazyLibrary.h). sodium_init has run when the first address is handed
// out, so every function is called on an initialised library.
//     LIBSODIUM(randombytes_buf)(buffer, size)
#include "os/LazyLibrary.h"

namespace libsodium {

// The address of libsodium's function `name`, the library opened and
// initialised at the first call.
void* function(const char* name);

} // namespace libsodium

#define LIBSODIUM(name) LAZY_LIBRARY_FUNCTION(libsodium, name)
