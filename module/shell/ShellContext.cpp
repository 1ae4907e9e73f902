#include "ShellContext.h"

#include "LanguageService.h"
#include "Navigator.h"

#include "veneer/EngineContext.h"

namespace shell {
namespace {

struct NavigatorKey {
    QPointer<Navigator> navigator;
};

} // namespace

EngineRef EngineRef::current()
{
    EngineRef ref;
    if (veneer::EngineContext* context = veneer::EngineContext::current())
        ref.weak_ = context->weak_from_this();
    return ref;
}

veneer::EngineContext& ShellContext::engine()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    Q_ASSERT_X(context, "ShellContext", "shell code ran outside an engine");
    return *context;
}

LanguageService& ShellContext::languageService()
{
    return engine().singleton<LanguageService>("shell.languageService");
}

Navigator* ShellContext::navigator()
{
    return engine().singleton<NavigatorKey>("shell.navigatorKey").navigator.data();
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
