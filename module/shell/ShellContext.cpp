#include "ShellContext.h"

#include "LanguageService.h"
#include "Navigator.h"
#include "veneer/EngineContext.h"

#include <QVariant>

namespace shell {
namespace {

struct NavigatorKey {
    QPointer<Navigator> navigator;
};

// Held by a widget as a dynamic property; QVariant needs a registered type.
struct AttachedEngine {
    std::weak_ptr<veneer::EngineContext> weak;
};

const char* const kEngineProperty = "tolvana.engine";

} // namespace

EngineRef EngineRef::current()
{
    EngineRef ref;
    if (veneer::EngineContext* context = veneer::EngineContext::current())
        ref.weak_ = context->weak_from_this();
    return ref;
}

EngineRef EngineRef::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant attached = w->property(kEngineProperty);
        if (attached.isValid()) {
            EngineRef ref;
            ref.weak_ = attached.value<AttachedEngine>().weak;
            return ref;
        }
    }
    return current();
}

void EngineRef::attach(QWidget* widget) const
{
    if (widget && !weak_.expired())
        widget->setProperty(kEngineProperty, QVariant::fromValue(AttachedEngine { weak_ }));
}

veneer::EngineContext& ShellContext::engine()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    Q_ASSERT_X(context, "ShellContext", "shell code ran outside an engine");
    return *context;
}

LanguageService& ShellContext::languageService()
{
    return languageService(engine());
}

LanguageService& ShellContext::languageService(veneer::EngineContext& engine)
{
    LanguageService& service = engine.singleton<LanguageService>("shell.languageService");
    service.bindEngine(engine.weak_from_this());
    return service;
}

Navigator* ShellContext::navigator()
{
    return navigator(engine());
}

Navigator* ShellContext::navigator(veneer::EngineContext& engine)
{
    return engine.singleton<NavigatorKey>("shell.navigatorKey").navigator.data();
}

void ShellContext::setNavigator(Navigator* navigator)
{
    engine().singleton<NavigatorKey>("shell.navigatorKey").navigator = navigator;
}

SystemUiStyle& ShellContext::systemUi()
{
    return engine().singleton<SystemUiStyle>("shell.systemUi");
}

HapticRecord& ShellContext::haptics()
{
    return engine().singleton<HapticRecord>("shell.haptics");
}

void ShellContext::haptic(const QString& kind, veneer::EngineContext* engine)
{
    if (!engine)
        engine = veneer::EngineContext::current();
    if (engine)
        engine->singleton<HapticRecord>("shell.haptics").impacts.append(kind);
}

} // namespace shell
