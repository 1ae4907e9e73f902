#include "LibQrencode.h"

namespace libqrencode {

void* function(const char* name)
{
    // TOLVANA_LIBQRENCODE_SONAME: the SONAME of the library the build found.
    static LazyLibrary library(TOLVANA_LIBQRENCODE_SONAME);
    return library.function(name);
}

} // namespace libqrencode
