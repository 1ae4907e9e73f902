#include "veneer/ModuleLibrary.h"

#include "os/Paths.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace veneer {

namespace {

// Only a plain name is taken, and only from the bundle folder: never a path
// that could lead to some other library.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.startsWith(QLatin1Char('.'));
}

QString bundlePath(const QString& name)
{
    return QDir(Paths::bundle()).filePath(name);
}

// The opening started by preload(); QLibrary's own load of the same file then
// finds it loaded. The handle stays open: the library stays for the process.
struct Preload {
    std::mutex mutex;
    std::thread worker;
    ~Preload() { wait(); }
    void wait()
    {
        std::lock_guard lock(mutex);
        if (worker.joinable())
            worker.join();
    }
};

Preload& preloading()
{
    static Preload preload;
    return preload;
}

} // namespace

ModuleLibrary::ModuleLibrary(QString name)
    : name_(std::move(name))
{
}

std::shared_ptr<ModuleLibrary> ModuleLibrary::named(const QString& name)
{
    return std::make_shared<ModuleLibrary>(name);
}

bool ModuleLibrary::load()
{
    if (library_.isLoaded())
        return true;
    if (!isPlainName(name_)) {
        error_ = QStringLiteral("invalid module library name '%1'").arg(name_);
        return false;
    }
    preloading().wait();
    library_.setFileName(bundlePath(name_));
    if (!library_.load()) {
        error_ = library_.errorString();
        return false;
    }
    error_.clear();
    return true;
}

void ModuleLibrary::preload(const QString& name)
{
    Preload& preload = preloading();
    std::lock_guard lock(preload.mutex);
    if (!isPlainName(name) || preload.worker.joinable())
        return;
    // The file name QLibrary would open first for a plain name: "lib" + name
    // + ".so" when there is no such file as the name itself.
    QString path = bundlePath(name);
    if (!QFile::exists(path))
        path = bundlePath(QStringLiteral("lib%1.so").arg(name));
    preload.worker = std::thread([file = QFile::encodeName(path)] {
        // Opened as QLibrary opens it; a failure is told by load() later.
        dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
    });
}

void* ModuleLibrary::resolve(const QString& symbol)
{
    if (!load())
        return nullptr;
    return reinterpret_cast<void*>(library_.resolve(symbol.toLatin1().constData()));
}

} // namespace veneer
