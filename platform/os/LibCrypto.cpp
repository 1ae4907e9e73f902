#include "LibCrypto.h"

#include <QtGlobal>
#include <openssl/opensslv.h>

namespace libcrypto {

void* function(const char* name)
{
    // The library of the headers' major version, which keeps its interface.
    static LazyLibrary library("libcrypto.so." QT_STRINGIFY(OPENSSL_VERSION_MAJOR));
    return library.function(name);
}

} // namespace libcrypto
