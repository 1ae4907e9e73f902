#include "veneer/EventSink.h"

#include "veneer/StandardMethodCodec.h"

namespace veneer {

EventSink::EventSink(BinaryMessenger* messenger, QString channel)
    : state_(std::make_shared<State>())
{
    state_->messenger = messenger;
    state_->channel = std::move(channel);
}

void EventSink::send(const QByteArray& bytes) const
{
    if (!isActive())
        return;
    state_->messenger->send(state_->channel, bytes);
}

void EventSink::success(const QVariant& event) const
{
    QByteArray bytes;
    QString reason;
    if (!StandardMethodCodec::encodeSuccessEnvelope(event, bytes, &reason))
        StandardMethodCodec::encodeErrorEnvelope(QString::fromLatin1(MethodResponse::kCodecError), reason, {}, bytes);
    send(bytes);
}

void EventSink::error(const QString& code, const QString& message, const QVariant& details) const
{
    QByteArray bytes;
    QString reason;
    if (!StandardMethodCodec::encodeErrorEnvelope(code, message, details, bytes, &reason))
        StandardMethodCodec::encodeErrorEnvelope(QString::fromLatin1(MethodResponse::kCodecError), reason, {}, bytes);
    send(bytes);
}

void EventSink::endOfStream() const
{
    send(QByteArray());
    deactivate();
}

bool EventSink::isActive() const
{
    return state_ && state_->active && state_->messenger && state_->messenger->isOpen();
}

void EventSink::deactivate() const
{
    if (state_)
        state_->active = false;
}

} // namespace veneer
