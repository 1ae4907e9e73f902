#include "ShellTestSupport.h"

#include "harness/ChannelCall.h"
#include "harness/TestSupport.h"
#include "os/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace shelltest {

FakeHost::FakeHost(veneer::Engine& engine)
    : engine_(engine)
{
}

void FakeHost::install(const QString& channel)
{
    if (answers_.contains(channel))
        return;
    answers_.insert(channel, {});
    auto* answers = &answers_;
    auto calls = calls_;
    veneer::MethodChannel(engine_.messenger(), channel)
        .setMethodCallHandler([answers, calls, channel](const veneer::MethodCall& call, veneer::MethodReply reply) {
            calls->append({ channel, call.method, call.arguments, Clock::current().nowMs() });
            const auto answer = answers->value(channel).value(call.method);
            if (answer)
                answer(call.arguments, reply);
            else
                reply.notImplemented();
        });
}

void FakeHost::serve(const QString& channel, const QString& method, Answer answer)
{
    install(channel);
    answers_[channel].insert(method, std::move(answer));
}

void FakeHost::serveValue(const QString& channel, const QString& method, const QVariant& value)
{
    serve(channel, method, [value](const QVariant&, veneer::MethodReply reply) { reply.success(value); });
}

void FakeHost::servePreferences(const QString& channel, QVariantMap* store)
{
    serve(channel, QStringLiteral("getPreference"), [store](const QVariant& args, veneer::MethodReply reply) {
        const QVariantMap map = args.toMap();
        reply.success(
            store->value(map.value(QStringLiteral("key")).toString(), map.value(QStringLiteral("defaultValue"))));
    });
    serve(channel, QStringLiteral("savePreference"), [store](const QVariant& args, veneer::MethodReply reply) {
        const QVariantMap map = args.toMap();
        // A null value removes the key, as the host's user defaults do.
        const QVariant value = map.value(QStringLiteral("value"));
        if (value.isNull())
            store->remove(map.value(QStringLiteral("key")).toString());
        else
            store->insert(map.value(QStringLiteral("key")).toString(), value);
        reply.success(true);
    });
}

QList<HostCall> FakeHost::calls(const QString& channel) const
{
    QList<HostCall> out;
    for (const HostCall& c : *calls_)
        if (channel.isEmpty() || c.channel == channel)
            out.append(c);
    return out;
}

QStringList FakeHost::methods(const QString& channel) const
{
    QStringList out;
    for (const HostCall& c : calls(channel))
        out.append(c.method);
    return out;
}

std::optional<veneer::MethodResponse> FakeHost::call(
    const QString& channel, const QString& method, const QVariant& arguments)
{
    return testsupport::callChannel(engine_.messenger(), channel, method, arguments, 2000);
}

} // namespace shelltest
