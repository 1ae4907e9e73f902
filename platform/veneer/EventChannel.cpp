#include "veneer/EventChannel.h"

#include "os/Log.h"
#include "veneer/MethodChannel.h"
#include "veneer/StandardMethodCodec.h"

namespace veneer {

EventChannel::EventChannel(BinaryMessenger* messenger, QString name)
    : messenger_(messenger)
    , name_(std::move(name))
{
}

void EventChannel::setStreamHandler(ListenHandler onListen, CancelHandler onCancel) const
{
    const MethodChannel calls(messenger_, name_);
    if (!onListen && !onCancel) {
        calls.setMethodCallHandler({});
        return;
    }
    // The sink of the current listener, shared by the handler's calls.
    auto sink = std::make_shared<EventSink>();
    QPointer<BinaryMessenger> messenger = messenger_;
    const QString channel = name_;
    calls.setMethodCallHandler([=](const MethodCall& call, MethodReply reply) {
        if (call.method == QLatin1String("listen")) {
            if (sink->isActive()) {
                // A new listener replaces the old one, which is cancelled first.
                sink->deactivate();
                if (onCancel)
                    onCancel({});
            }
            *sink = EventSink(messenger, channel);
            const std::optional<MethodResponse> refused = onListen ? onListen(call.arguments, *sink) : std::nullopt;
            if (refused) {
                sink->deactivate();
                reply.error(refused->code, refused->message, refused->details);
            } else {
                reply.success();
            }
        } else if (call.method == QLatin1String("cancel")) {
            if (!sink->isActive()) {
                reply.error(QStringLiteral("error"), QStringLiteral("No active stream to cancel"));
                return;
            }
            sink->deactivate();
            const std::optional<MethodResponse> refused = onCancel ? onCancel(call.arguments) : std::nullopt;
            if (refused)
                reply.error(refused->code, refused->message, refused->details);
            else
                reply.success();
        } else {
            reply.notImplemented();
        }
    });
}

void EventChannel::listen(
    const QVariant& arguments, EventCallback onEvent, ErrorCallback onError, DoneCallback onDone) const
{
    if (!messenger_)
        return;
    const QString channel = name_;
    QPointer<BinaryMessenger> messenger = messenger_;
    messenger_->setMessageHandler(name_, [=](const QByteArray& message, BinaryMessenger::Reply reply) {
        reply({});
        if (message.isEmpty()) {
            if (messenger)
                messenger->setMessageHandler(channel, {});
            if (onDone)
                onDone();
            return;
        }
        const MethodResponse event = StandardMethodCodec::decodeEnvelope(message);
        if (event.isSuccess()) {
            if (onEvent)
                onEvent(event.value);
        } else if (onError) {
            onError(event);
        }
    });
    MethodChannel(messenger_, name_)
        .invokeMethod(
            QStringLiteral("listen"), arguments, [onError, channel, messenger](const MethodResponse& response) {
                if (response.isSuccess())
                    return;
                if (messenger)
                    messenger->setMessageHandler(channel, {});
                if (onError)
                    onError(response);
            });
}

void EventChannel::cancel(const QVariant& arguments) const
{
    if (!messenger_)
        return;
    messenger_->setMessageHandler(name_, {});
    const QString channel = name_;
    MethodChannel(messenger_, name_)
        .invokeMethod(QStringLiteral("cancel"), arguments, [channel](const MethodResponse& response) {
            if (!response.isSuccess())
                Log::debug(QStringLiteral("[Veneer] cancel on %1 not taken: %2").arg(channel, response.message));
        });
}

} // namespace veneer
