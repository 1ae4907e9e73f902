#include "LibCrypto.h"

#include <QtGlobal>
#include <dlfcn.h>
#include <openssl/opensslv.h>

namespace libcrypto {

void* function(const char* name)
{
    // The library of the headers' major version, which keeps its interface.
    static constexpr const char* kFile = "libcrypto.so." QT_STRINGIFY(OPENSSL_VERSION_MAJOR);
    static void* const handle = [] {
        void* opened = dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
        if (!opened)
            qFatal("cannot open %s: %s", kFile, dlerror());
        return opened;
    }();
    void* found = dlsym(handle, name);
    if (!found)
        qFatal("%s has no function %s", kFile, name);
    return found;
}

} // namespace libcrypto
