#include "LibSodium.h"

#include <sodium.h>

namespace libsodium {

void* function(const char* name)
{
    // TOLVANA_LIBSODIUM_SONAME: the SONAME of the library the build found.
    static LazyLibrary library(TOLVANA_LIBSODIUM_SONAME);
    // Its result is left to the callers, who check it with their own
    // sodium_init before the calls that need it.
    static const bool initialised
        = (reinterpret_cast<decltype(&::sodium_init)>(library.function("sodium_init"))(), true);
    (void)initialised;
    return library.function(name);
}

} // namespace libsodium
