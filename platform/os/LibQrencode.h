#pragma once
// libqrencode, opened at the first call of one of its functions
// (os/LazyLibrary.h).
//     LIBQRENCODE(QRcode_free)(code)
#include "os/LazyLibrary.h"

namespace libqrencode {

// The address of libqrencode's function `name`, the library opened at the first call.
void* function(const char* name);

} // namespace libqrencode

#define LIBQRENCODE(name) LAZY_LIBRARY_FUNCTION(libqrencode, name)
