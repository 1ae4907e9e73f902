#include "veneer/ModuleLibrary.h"

#include "os/Paths.h"

#include <QDir>

namespace veneer {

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
    // Only a plain name is taken, and only from the bundle folder: never a path
    // that could lead to some other library.
    if (name_.isEmpty() || name_.contains(QLatin1Char('/')) || name_.contains(QLatin1Char('\\'))
        || name_.startsWith(QLatin1Char('.'))) {
        error_ = QStringLiteral("invalid module library name '%1'").arg(name_);
        return false;
    }
    library_.setFileName(QDir(Paths::bundle()).filePath(name_));
    if (!library_.load()) {
        error_ = library_.errorString();
        return false;
    }
    error_.clear();
    return true;
}

void* ModuleLibrary::resolve(const QString& symbol)
{
    if (!load())
        return nullptr;
    return reinterpret_cast<void*>(library_.resolve(symbol.toLatin1().constData()));
}

} // namespace veneer
