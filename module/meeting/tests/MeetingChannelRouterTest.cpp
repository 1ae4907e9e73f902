#include "shell/MeetingChannelRouter.h"

#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodCall.h"

#include <gtest/gtest.h>
#include <stdexcept>

using shell::MeetingChannelRouter;

namespace {

const QString kMeeting = QStringLiteral("com.oru.chat/meeting");

struct RouterEngine {
    explicit RouterEngine(const QString& name = QStringLiteral("router_engine"))
        : engine(name)
    {
    }
    veneer::Engine engine;
    shelltest::FakeHost host { engine };
    void init(MeetingChannelRouter::BackHandler back)
    {
        veneer::EngineContext::Scope scope(engine.context());
        MeetingChannelRouter::ensureInitialized(std::move(back));
    }
    veneer::MethodResponse ask(const QString& method)
    {
        const auto answer = host.call(kMeeting, method);
        EXPECT_TRUE(answer.has_value()) << method.toStdString();
        return answer.value_or(veneer::MethodResponse::success({}));
    }
};

} // namespace

TEST(MeetingChannelRouter, PageFirstThenBackThenNullForTheRest)
{
    RouterEngine r;
    bool canPop = false;
    r.init([&] { return canPop; });
    r.init([&] { return !canPop; }); // a second set-up keeps one handler and the newer back handler

    const struct {
        const char* method;
        QVariant answer;
    } plain[] = { { "onBackPressed", true }, { "onVoiceRoomEvent", QVariant() }, { "miniWindowTapped", QVariant() },
        { "meetingDeleted", QVariant() }, { "anythingElse", QVariant() } };
    for (const auto& c : plain) {
        const veneer::MethodResponse answer = r.ask(QLatin1String(c.method));
        EXPECT_TRUE(answer.isSuccess()) << c.method << ": never not-implemented";
        EXPECT_EQ(answer.value, c.answer) << c.method;
    }

    // A page that answers a value ends the call, even for the back press;
    // one that answers none lets the router go on.
    int seen = 0;
    int owner = 0;
    MeetingChannelRouter::setPageHandler(
        *r.engine.context(), &owner, [&](veneer::MethodCall call) -> QCoro::Task<std::optional<QVariant>> {
            ++seen;
            if (call.method == QLatin1String("onBackPressed"))
                co_return QVariant(QStringLiteral("page"));
            if (call.method == QLatin1String("boom"))
                throw std::runtime_error("page failed");
            co_return std::nullopt;
        });
    EXPECT_EQ(r.ask("onBackPressed").value, QStringLiteral("page"));
    EXPECT_EQ(r.ask("meetingDeleted").value, QVariant());
    const veneer::MethodResponse failed = r.ask("boom");
    EXPECT_FALSE(failed.isSuccess()) << "a failing page fails the host's call";
    EXPECT_EQ(seen, 3);

    int other = 0;
    MeetingChannelRouter::clearPageHandler(*r.engine.context(), &other);
    EXPECT_TRUE(MeetingChannelRouter::hasPageHandler(*r.engine.context())) << "only its owner removes it";
    MeetingChannelRouter::clearPageHandler(*r.engine.context(), &owner);
    EXPECT_EQ(r.ask("onBackPressed").value, true);
    canPop = true;
    EXPECT_EQ(r.ask("onBackPressed").value, false);
}

TEST(MeetingChannelRouter, OneRouterPerEngine)
{
    RouterEngine a(QStringLiteral("router_a"));
    RouterEngine b(QStringLiteral("router_b"));
    a.init([] { return true; });
    b.init({});
    EXPECT_EQ(a.ask("onBackPressed").value, true);
    EXPECT_EQ(b.ask("onBackPressed").value, false) << "no back handler answers false";
}
