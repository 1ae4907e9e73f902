#include "veneer/MethodChannel.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "veneer/StandardMethodCodec.h"

#include <exception>

namespace veneer {

namespace {
// Made where it is used, not while the library loads.
QString codecError()
{
    return QString::fromLatin1(MethodResponse::kCodecError);
}
}

MethodReply::MethodReply(QString channel, BinaryMessenger::Reply reply)
    : state_(std::make_shared<State>())
{
    state_->channel = std::move(channel);
    state_->reply = std::move(reply);
}

void MethodReply::send(const QByteArray& bytes) const
{
    if (!state_)
        return;
    if (state_->answered.exchange(true)) {
        Log::warn(
            QStringLiteral("[Veneer] method call on %1 answered twice; later answer dropped").arg(state_->channel));
        return;
    }
    if (state_->reply)
        state_->reply(bytes);
}

void MethodReply::success(const QVariant& value) const
{
    QByteArray bytes;
    QString reason;
    if (!StandardMethodCodec::encodeSuccessEnvelope(value, bytes, &reason))
        StandardMethodCodec::encodeErrorEnvelope(codecError(), reason, {}, bytes);
    send(bytes);
}

void MethodReply::error(const QString& code, const QString& message, const QVariant& details) const
{
    QByteArray bytes;
    QString reason;
    if (!StandardMethodCodec::encodeErrorEnvelope(code, message, details, bytes, &reason))
        StandardMethodCodec::encodeErrorEnvelope(codecError(), reason, {}, bytes);
    send(bytes);
}

void MethodReply::notImplemented() const
{
    send(QByteArray());
}

bool MethodReply::isAnswered() const
{
    return state_ && state_->answered.load();
}

MethodChannel::MethodChannel(BinaryMessenger* messenger, QString name)
    : messenger_(messenger)
    , name_(std::move(name))
{
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments, ResponseCallback callback) const
{
    QByteArray bytes;
    QString reason;
    const QString channel = name_;
    if (!messenger_) {
        if (callback)
            DispatchQueue::main().async([callback, channel] { callback(MethodResponse::missingHandler(channel)); });
        return;
    }
    if (!StandardMethodCodec::encodeMethodCall({ method, arguments }, bytes, &reason)) {
        if (callback)
            DispatchQueue::main().async([callback, reason] { callback(MethodResponse::error(codecError(), reason)); });
        return;
    }
    BinaryMessenger::ReplyCallback onReply;
    if (callback) {
        onReply = [callback, channel](BinaryMessenger::Outcome outcome, const QByteArray& reply) {
            switch (outcome) {
            case BinaryMessenger::Outcome::Answered:
                callback(StandardMethodCodec::decodeEnvelope(reply));
                return;
            case BinaryMessenger::Outcome::NoHandler:
                callback(MethodResponse::missingHandler(channel));
                return;
            case BinaryMessenger::Outcome::Unanswered:
                callback(MethodResponse::error(QString::fromLatin1(MethodResponse::kNoReply),
                    QStringLiteral("no answer on %1: the engine ended or the handler "
                                   "dropped the call")
                        .arg(channel)));
                return;
            }
        };
    }
    messenger_->send(name_, bytes, onReply);
}

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (!messenger_)
        return;
    if (!handler) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    const QString channel = name_;
    messenger_->setMessageHandler(name_, [handler, channel](const QByteArray& message, BinaryMessenger::Reply reply) {
        MethodReply methodReply(channel, std::move(reply));
        MethodCall call;
        QString reason;
        if (!StandardMethodCodec::decodeMethodCall(message, call, &reason)) {
            Log::warn(QStringLiteral("[Veneer] undecodable call on %1: %2").arg(channel, reason));
            methodReply.error(codecError(), reason);
            return;
        }
        try {
            handler(call, methodReply);
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("[Veneer] handler of %1.%2 failed: %3")
                    .arg(channel, call.method, QString::fromLocal8Bit(e.what())));
            if (!methodReply.isAnswered())
                methodReply.error(QStringLiteral("error"), QString::fromLocal8Bit(e.what()));
        }
    });
}

} // namespace veneer
