#include "LibCrypto.h"

#include <QtGlobal>
#include <openssl/crypto.h>
#include <openssl/opensslv.h>

namespace libcrypto {

void* function(const char* name)
{
    // The library of the headers' major version, which keeps its interface.
    static LazyLibrary library("libcrypto.so." QT_STRINGIFY(OPENSSL_VERSION_MAJOR));
    // Its globals are kept until the process ends, not freed by its exit
    // handler: a detached thread of Qt's pool that is still freeing its own
    // OpenSSL state as the process exits would meet them half freed.
    [[maybe_unused]] static const bool keptUntilTheProcessEnds = [] {
        using Init = int (*)(uint64_t, const OPENSSL_INIT_SETTINGS*);
        return reinterpret_cast<Init>(library.function("OPENSSL_init_crypto"))(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    }();
    return library.function(name);
}

} // namespace libcrypto
