#include "MeetingChannelRouter.h"

#include "ShellContext.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodChannel.h"

namespace shell {

void MeetingChannelRouter::ensureInitialized(BackHandler backHandler)
{
    veneer::EngineContext& engine = ShellContext::engine();
    auto& router = engine.singleton<MeetingChannelRouter>("shell.meetingRouter");
    router.backHandler = std::move(backHandler);
    if (router.installed)
        return;
    router.installed = true;
    veneer::MethodChannel(engine.messenger(), QStringLiteral("com.oru.chat/meeting"))
        .setMethodCallHandler([&router](const veneer::MethodCall& call, veneer::MethodReply reply) {
            if (call.method == QLatin1String("onBackPressed") && router.backHandler) {
                reply.success(router.backHandler());
                return;
            }
            reply.success();
        });
}

} // namespace shell
