#include "MeetingChannelRouter.h"

#include "ShellContext.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

#include <exception>

namespace shell {
namespace {

constexpr const char* kRouterKey = "shell.meetingRouter";

MeetingChannelRouter& routerOf(veneer::EngineContext& engine)
{
    return engine.singleton<MeetingChannelRouter>(kRouterKey);
}

// The router outlives every call: it is the engine's, and the engine's
// channels go with it.
QCoro::Task<void> handleCall(MeetingChannelRouter* router, veneer::MethodCall call, veneer::MethodReply reply)
{
    if (router->pageHandler) {
        const MeetingChannelRouter::PageHandler handler = router->pageHandler;
        std::optional<QVariant> answer;
        try {
            answer = co_await handler(call);
        } catch (const std::exception& error) {
            Log::warn(QStringLiteral("【Meeting】页面处理失败: ") + QString::fromUtf8(error.what()));
            reply.error(QStringLiteral("PAGE_HANDLER_FAILED"), QString::fromUtf8(error.what()));
            co_return;
        }
        if (answer) {
            reply.success(*answer);
            co_return;
        }
    }
    if (call.method == QLatin1String("onBackPressed")) {
        reply.success(router->backHandler ? router->backHandler() : false);
        co_return;
    }
    reply.success();
}

} // namespace

void MeetingChannelRouter::ensureInitialized(BackHandler backHandler)
{
    veneer::EngineContext& engine = ShellContext::engine();
    MeetingChannelRouter& router = routerOf(engine);
    router.backHandler = std::move(backHandler);
    if (router.installed)
        return;
    router.installed = true;
    veneer::MethodChannel(engine.messenger(), QStringLiteral("com.oru.chat/meeting"))
        .setMethodCallHandler([router = &router](const veneer::MethodCall& call, veneer::MethodReply reply) {
            handleCall(router, call, std::move(reply));
        });
}

void MeetingChannelRouter::setPageHandler(veneer::EngineContext& engine, const void* owner, PageHandler handler)
{
    MeetingChannelRouter& router = routerOf(engine);
    router.pageHandler = std::move(handler);
    router.pageOwner = owner;
}

void MeetingChannelRouter::clearPageHandler(veneer::EngineContext& engine, const void* owner)
{
    MeetingChannelRouter& router = routerOf(engine);
    if (router.pageOwner != owner)
        return;
    router.pageHandler = nullptr;
    router.pageOwner = nullptr;
}

bool MeetingChannelRouter::hasPageHandler(veneer::EngineContext& engine)
{
    return bool(routerOf(engine).pageHandler);
}

} // namespace shell
