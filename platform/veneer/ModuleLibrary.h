#pragma once
// The module library as loaded from the bundle folder. The library stays loaded
// for the life of the process: engines may hold its code until they end.
#include "veneer/VeneerExport.h"

#include <QLibrary>
#include <QString>
#include <memory>

namespace veneer {

class VENEER_EXPORT ModuleLibrary {
public:
    explicit ModuleLibrary(QString name);

    static std::shared_ptr<ModuleLibrary> named(const QString& name);
    // Starts opening the named library on a worker thread, so that mapping and
    // binding it run beside the rest of the start-up instead of in front of
    // the first engine; load() waits for it. Once per process; main thread.
    static void preload(const QString& name);

    QString name() const { return name_; }
    // Loads on first use; false (and errorString) when the file is missing or broken.
    bool load();
    QString errorString() const { return error_; }
    // The exported symbol, or null.
    void* resolve(const QString& symbol);

private:
    QString name_;
    QLibrary library_;
    QString error_;
};

} // namespace veneer
