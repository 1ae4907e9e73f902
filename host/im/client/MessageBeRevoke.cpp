#include "im/client/MessageBeRevoke.h"

std::shared_ptr<MessageBeRevoke> MessageBeRevoke::initWith(
    int chatType, const QString& toId, const CVXMessage::Ptr& message)
{
    auto r = std::make_shared<MessageBeRevoke>();
    r->chatType = chatType;
    r->toId = toId;
    r->message = message;
    return r;
}

QString MessageBeRevoke::description() const
{
    return QStringLiteral("MessageBeRevoke{chatType=%1, toId=%2, message=%3}")
        .arg(chatType)
        .arg(toId, message ? message->fingerPrintOfProtocal : QStringLiteral("null"));
}
