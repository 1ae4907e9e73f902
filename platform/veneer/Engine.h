#pragma once
// One embedded engine: a name, the entry point it runs, a root view the host
// embeds, the host side of its messenger and its plug-in registry. Running it
// loads the module library from the bundle folder (once per process; engines
// of one group share it), resolves the entry point by name and calls it with
// the engine's context. Destroying the context ends the engine's channels, its
// per-engine module objects and its view; the destructor does it too.
// Main thread only.
#include "veneer/BinaryMessenger.h"
#include "veneer/EngineContext.h"
#include "veneer/PluginRegistrar.h"
#include "veneer/VeneerExport.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace veneer {

class ModuleLibrary;

// The signature of a module entry point, exported as extern "C".
using EntryPointFunction = void (*)(EngineContext* context);

class VENEER_EXPORT Engine {
public:
    // A standalone engine that loads the named module library (file name without
    // "lib" and ".so") from the bundle folder when it runs.
    explicit Engine(const QString& name, const QString& moduleLibrary = QStringLiteral("App"));
    Engine(const QString& name, std::shared_ptr<ModuleLibrary> module);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    QString name() const { return name_; }
    QString entryPoint() const { return entryPoint_; }

    // Runs the module at the entry point; true when it started. An engine runs once.
    bool run(const QString& entryPoint = QStringLiteral("main"));
    bool hasStarted() const { return started_; }

    // The root view; the host re-parents it into its screen. Null once destroyed.
    QWidget* view();
    // The host side of the messenger; null once the context is destroyed.
    BinaryMessenger* messenger() const;
    // The module's context; null once destroyed.
    EngineContext* context() const { return context_.get(); }

    // The registrar of a plug-in on this engine, made on first request.
    PluginRegistrar* registrarForPlugin(const QString& key);
    bool hasPlugin(const QString& key) const;

    void destroyContext();
    bool isDestroyed() const { return !context_; }

private:
    QString name_;
    QString entryPoint_;
    bool started_ = false;
    std::shared_ptr<ModuleLibrary> module_;
    std::unique_ptr<BinaryMessenger> hostMessenger_;
    std::unique_ptr<BinaryMessenger> moduleMessenger_;
    QPointer<QWidget> view_;
    std::shared_ptr<EngineContext> context_;
    QMap<QString, std::shared_ptr<PluginRegistrar>> registrars_;
};

} // namespace veneer
