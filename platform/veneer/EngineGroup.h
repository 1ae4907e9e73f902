#pragma once
// Makes engines that share one loaded module library. Each engine still has its
// own context, channels and view. Main thread only.
#include "veneer/Engine.h"
#include "veneer/VeneerExport.h"

#include <QString>
#include <memory>

namespace veneer {

class VENEER_EXPORT EngineGroup {
public:
    explicit EngineGroup(QString name, const QString& moduleLibrary = QStringLiteral("App"));

    QString name() const { return name_; }
    // A new engine, already run at the entry point; hasStarted() tells whether it started.
    std::shared_ptr<Engine> makeEngine(const QString& entryPoint);

private:
    QString name_;
    std::shared_ptr<ModuleLibrary> module_;
    int made_ = 0;
};

} // namespace veneer
