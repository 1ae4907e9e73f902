#include "veneer/Engine.h"

#include "os/Log.h"
#include "veneer/ModuleLibrary.h"

#include <exception>

namespace veneer {

Engine::Engine(const QString& name, const QString& moduleLibrary)
    : Engine(name, ModuleLibrary::named(moduleLibrary))
{
}

Engine::Engine(const QString& name, std::shared_ptr<ModuleLibrary> module)
    : name_(name)
    , module_(std::move(module))
{
    auto [host, moduleSide] = BinaryMessenger::makePair();
    hostMessenger_ = std::move(host);
    moduleMessenger_ = std::move(moduleSide);
    view_ = new QWidget;
    view_->setObjectName(QStringLiteral("veneerEngineView"));
    context_ = std::make_shared<EngineContext>(name_, moduleMessenger_.get(), view_);
    BinaryMessenger::setModuleContext(*hostMessenger_, context_.get());
}

Engine::~Engine()
{
    destroyContext();
}

QWidget* Engine::view()
{
    return view_;
}

BinaryMessenger* Engine::messenger() const
{
    return context_ ? hostMessenger_.get() : nullptr;
}

bool Engine::run(const QString& entryPoint)
{
    if (!context_) {
        Log::warn(QStringLiteral("[Veneer] engine %1 already destroyed; cannot run %2").arg(name_, entryPoint));
        return false;
    }
    if (started_) {
        Log::warn(QStringLiteral("[Veneer] engine %1 already runs %2").arg(name_, entryPoint_));
        return false;
    }
    entryPoint_ = entryPoint;
    context_->setEntryPoint(entryPoint);
    if (!module_ || !module_->load()) {
        Log::error(QStringLiteral("[Veneer] engine %1: module library not loaded: %2")
                .arg(name_, module_ ? module_->errorString() : QStringLiteral("none")));
        return false;
    }
    const auto entry = reinterpret_cast<EntryPointFunction>(module_->resolve(entryPoint));
    if (!entry) {
        Log::error(QStringLiteral("[Veneer] engine %1: entry point %2 not found in %3")
                .arg(name_, entryPoint, module_->name()));
        return false;
    }
    EngineContext::Scope scope(context_.get());
    try {
        entry(context_.get());
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[Veneer] engine %1: entry point %2 failed: %3")
                .arg(name_, entryPoint, QString::fromLocal8Bit(e.what())));
        return false;
    }
    started_ = true;
    return true;
}

PluginRegistrar* Engine::registrarForPlugin(const QString& key)
{
    if (!context_)
        return nullptr;
    auto it = registrars_.find(key);
    if (it == registrars_.end())
        it = registrars_.insert(key, std::make_shared<PluginRegistrar>(key, hostMessenger_.get()));
    return it->get();
}

bool Engine::hasPlugin(const QString& key) const
{
    return registrars_.contains(key);
}

void Engine::destroyContext()
{
    if (!context_)
        return;
    // Channels first, so that nothing reaches the module while it is torn down.
    BinaryMessenger::close(*hostMessenger_);
    registrars_.clear();
    context_.reset();
    delete view_.data();
}

} // namespace veneer
