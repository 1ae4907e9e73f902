#include "GlobalLibrary.h"

#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <dlfcn.h>

namespace {

struct Opened {
    QMutex mutex;
    QHash<QString, void*> handles; // by file name; never closed
};

Opened& opened()
{
    static Opened o;
    return o;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

void* GlobalLibrary::symbol(const char* fileName, const char* symbol, QString* error)
{
    if (void* found = dlsym(RTLD_DEFAULT, symbol))
        return found;
    Opened& o = opened();
    QMutexLocker lock(&o.mutex);
    const QString name = QString::fromUtf8(fileName);
    void* handle = o.handles.value(name);
    if (!handle) {
        const QByteArray path = QFile::encodeName(QDir(Paths::bundle()).filePath(name));
        handle = dlopen(path.constData(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            setError(error, QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
        o.handles.insert(name, handle);
    }
    dlerror();
    void* found = dlsym(handle, symbol);
    if (!found)
        setError(error, QStringLiteral("%1 has no symbol %2").arg(name, QString::fromUtf8(symbol)));
    return found;
}
