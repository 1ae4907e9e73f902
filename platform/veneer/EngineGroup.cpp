#include "veneer/EngineGroup.h"

#include "veneer/ModuleLibrary.h"

namespace veneer {

EngineGroup::EngineGroup(QString name, const QString& moduleLibrary)
    : name_(std::move(name))
    , module_(ModuleLibrary::named(moduleLibrary))
{
}

std::shared_ptr<Engine> EngineGroup::makeEngine(const QString& entryPoint)
{
    auto engine = std::make_shared<Engine>(QStringLiteral("%1.%2").arg(name_).arg(++made_), module_);
    engine->run(entryPoint);
    return engine;
}

} // namespace veneer
