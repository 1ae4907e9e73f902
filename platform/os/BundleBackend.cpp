#include "os/BundleBackend.h"

#include "os/Paths.h"

#include <QLibrary>

namespace bundlebackend {

void* entryPoint(const QString& file, const char* entry, QString* why)
{
    // A QLibrary leaves its file loaded when it goes.
    QLibrary library(Paths::bundle() + u'/' + file);
    void* found = reinterpret_cast<void*>(library.resolve(entry));
    if (!found)
        *why = library.errorString();
    return found;
}

} // namespace bundlebackend
