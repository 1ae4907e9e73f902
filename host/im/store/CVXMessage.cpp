#include "im/store/CVXMessage.h"

#include "im/base/IMClientHooks.h"
#include "im/base/TimeTool.h"
#include "im/base/UserEntity.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/ImTypes.h"
#include "im/store/LocationMeta.h"
#include "im/store/RedPacketMediaItem.h"
#include "im/store/RevokedMeta.h"
#include "im/store/VoipRecordMeta.h"

#include <QHash>
#include <QMutex>

using namespace imtypes;

namespace {

QMutex& sourceMutex()
{
    static QMutex m;
    return m;
}

std::function<QString()>& loginUserIdSource()
{
    static std::function<QString()> source;
    return source;
}

QString currentLoginUserId()
{
    std::function<QString()> source;
    {
        QMutexLocker lock(&sourceMutex());
        source = loginUserIdSource();
    }
    return source ? source() : QString();
}

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

QDateTime orNow(const QDateTime& time)
{
    return time.isValid() ? time : TimeTool::getIOSDefaultDate();
}

CVXMessage::Ptr outgoing(const QString& text, int type, const QString& fp, int secondary)
{
    auto m = std::make_shared<CVXMessage>(
        currentLoginUserId(), utf8(texts::selfDisplayName), TimeTool::getIOSDefaultDate(), text, type);
    m->fingerPrintOfProtocal = fp;
    m->sendStatusSecondary = secondary;
    return m;
}

CVXMessage::Ptr incoming(
    const QString& name, const QString& text, const QDateTime& time, const QString& senderId, int type)
{
    return std::make_shared<CVXMessage>(senderId, name, orNow(time), text, type);
}

template <typename Meta> QString jsonOf(const std::optional<Meta>& meta)
{
    return meta ? meta->toJSON() : QString();
}

QString localUid()
{
    const auto user = IMClientHooks::localUser();
    return user ? user->user_uid() : QString();
}

} // namespace

CVXMessage::CVXMessage(const QString& senderId, const QString& senderDisplayName, const QDateTime& date, int msgType)
    : senderId(senderId)
    , senderDisplayName(senderDisplayName)
    , date(date)
    , msgType(msgType)
{
}

CVXMessage::CVXMessage(
    const QString& senderId, const QString& senderDisplayName, const QDateTime& date, const QString& text, int msgType)
    : senderId(senderId)
    , senderDisplayName(senderDisplayName)
    , date(date)
    , text(text)
    , msgType(msgType)
{
}

bool CVXMessage::isMediaMessage() const
{
    return isMediaContentType(msgType);
}

bool CVXMessage::isControl() const
{
    return msgType == TM_TYPE_SYSTEM_INFO || msgType == TM_TYPE_REVOKE;
}

bool CVXMessage::isOutgoing() const
{
    return isOutgoing(senderId);
}

bool CVXMessage::isOutgoing(const QString& uid)
{
    const QString current = currentLoginUserId();
    return !current.isEmpty() && current == uid;
}

void CVXMessage::setLoginUserIdSource(std::function<QString()> source)
{
    QMutexLocker lock(&sourceMutex());
    loginUserIdSource() = std::move(source);
}

bool CVXMessage::isRevokeEnabled() const
{
    return !isControl() && isOutgoing() && sendStatus == 1;
}

bool CVXMessage::isForwardEnabled() const
{
    if (isControl() || msgType == TM_TYPE_VOIPRECORD || msgType == TM_TYPE_REDPACKET)
        return false;
    return !isOutgoing() || sendStatus == 1;
}

size_t CVXMessage::hash() const
{
    const size_t content = (isMediaMessage() && media) ? media->mediaHash() : qHash(text);
    return content ^ qHash(senderId) ^ qHash(date);
}

QString CVXMessage::description() const
{
    return QStringLiteral("<CVXMessage: senderId=%1, senderDisplayName=%2, date=%3, isMediaMessage=%4, text=%5, "
                          "media=%6, fingerPringOfProtocal=%7, fingerPrintOfParent=%8>")
        .arg(senderId, senderDisplayName, date.toString(Qt::ISODate),
            isMediaMessage() ? QStringLiteral("YES") : QStringLiteral("NO"), text,
            media ? QStringLiteral("%1").arg(media->mediaHash()) : QStringLiteral("(null)"), fingerPrintOfProtocal,
            fingerPrintOfParent);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_TEXT(const QString& text, const QString& fp)
{
    return outgoing(text, TM_TYPE_TEXT, fp, 0);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_IMAGE(const QString& imageFileName, const QString& fp)
{
    return outgoing(imageFileName, TM_TYPE_IMAGE, fp, 1);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_VOICE(const QString& voiceFileName, const QString& fp)
{
    return outgoing(voiceFileName, TM_TYPE_VOICE, fp, 1);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_FILE(const FileMeta& meta, const QString& fp)
{
    return outgoing(meta.toJSON(), TM_TYPE_FILE, fp, 1);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_SHORTVIDEO(const FileMeta& meta, const QString& fp)
{
    return outgoing(meta.toJSON(), TM_TYPE_SHORTVIDEO, fp, 1);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_CONTACT(const ContactMeta& meta, const QString& fp)
{
    return outgoing(meta.toJSON(), TM_TYPE_CONTACT, fp, 0);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_LOCATION(const LocationMeta& meta, const QString& fp)
{
    return outgoing(meta.toJSON(), TM_TYPE_LOCATION, fp, 0);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(const QString& redPacketJson, const QString& fp)
{
    auto m = outgoing(redPacketJson, TM_TYPE_REDPACKET, fp, 0);
    m->media = RedPacketMediaItem::itemWithJson(redPacketJson, true);
    return m;
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_TEXT(
    const QString& name, const QString& text, const QDateTime& time, const QString& senderId)
{
    return incoming(name, text, time, senderId, TM_TYPE_TEXT);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_IMAGE(
    const QString& name, const QString& fileName, const QDateTime& time, const QString& senderId)
{
    return incoming(name, fileName, time, senderId, TM_TYPE_IMAGE);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_VOICE(
    const QString& name, const QString& fileName, const QDateTime& time, const QString& senderId)
{
    return incoming(name, fileName, time, senderId, TM_TYPE_VOICE);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_FILE(
    const QString& name, const std::optional<FileMeta>& meta, const QDateTime& time, const QString& senderId)
{
    return incoming(name, jsonOf(meta), time, senderId, TM_TYPE_FILE);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_SHORTVIDEO(
    const QString& name, const std::optional<FileMeta>& meta, const QDateTime& time, const QString& senderId)
{
    return incoming(name, jsonOf(meta), time, senderId, TM_TYPE_SHORTVIDEO);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_CONTACT(
    const QString& name, const std::optional<ContactMeta>& meta, const QDateTime& time, const QString& senderId)
{
    return incoming(name, jsonOf(meta), time, senderId, TM_TYPE_CONTACT);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_LOCATION(
    const QString& name, const std::optional<LocationMeta>& meta, const QDateTime& time, const QString& senderId)
{
    return incoming(name, jsonOf(meta), time, senderId, TM_TYPE_LOCATION);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_VOIPRECORD(
    const QString& name, const std::optional<VoipRecordMeta>& meta, const QDateTime& time, const QString& senderId)
{
    return incoming(name, jsonOf(meta), time, senderId, TM_TYPE_VOIPRECORD);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_REDPACKET(
    const QString& name, const QString& redPacketJson, const QDateTime& time, const QString& senderId)
{
    auto m = incoming(name, redPacketJson, time, senderId, TM_TYPE_REDPACKET);
    m->media = RedPacketMediaItem::itemWithJson(redPacketJson, false);
    return m;
}

CVXMessage::Ptr CVXMessage::createSystemMsgEntity_TEXT(
    const QString& text, const QDateTime& time, const QString& senderId)
{
    return incoming(QStringLiteral(""), text, time, senderId, TM_TYPE_SYSTEM_INFO);
}

CVXMessage::Ptr CVXMessage::createChatMsgEntity_INCOME_REVOKE(
    const QString& revokedMetaJson, const QDateTime& time, const QString& senderId)
{
    return incoming(QStringLiteral(""), revokedMetaJson, time, senderId, TM_TYPE_REVOKE);
}

CVXMessage::Ptr CVXMessage::prepareChatMessageData_incoming(
    const QString& content, const QString& nickName, const QDateTime& time, int msgType, const QString& senderId)
{
    Ptr m;
    switch (msgType) {
    case TM_TYPE_IMAGE:
        return createChatMsgEntity_INCOME_IMAGE(nickName, content, time, senderId);
    case TM_TYPE_VOICE:
        return createChatMsgEntity_INCOME_VOICE(nickName, content, time, senderId);
    case TM_TYPE_REDPACKET:
        return createChatMsgEntity_INCOME_REDPACKET(nickName, content, time, senderId);
    case TM_TYPE_FILE:
        m = createChatMsgEntity_INCOME_FILE(nickName, FileMeta::fromJSON(content), time, senderId);
        break;
    case TM_TYPE_SHORTVIDEO:
        m = createChatMsgEntity_INCOME_SHORTVIDEO(nickName, FileMeta::fromJSON(content), time, senderId);
        break;
    case TM_TYPE_CONTACT:
        m = createChatMsgEntity_INCOME_CONTACT(nickName, ContactMeta::fromJSON(content), time, senderId);
        break;
    case TM_TYPE_LOCATION:
        m = createChatMsgEntity_INCOME_LOCATION(nickName, LocationMeta::fromJSON(content), time, senderId);
        break;
    case TM_TYPE_VOIPRECORD:
        m = createChatMsgEntity_INCOME_VOIPRECORD(nickName, VoipRecordMeta::fromJSON(content), time, senderId);
        break;
    case TM_TYPE_SYSTEM_INFO:
        // With the sender's name, so that a user's notice can name its sender.
        m = createSystemMsgEntity_TEXT(content, time, senderId);
        m->senderDisplayName = nickName;
        return m;
    case TM_TYPE_REVOKE:
        return createChatMsgEntity_INCOME_REVOKE(content, time, senderId);
    default:
        return createChatMsgEntity_INCOME_TEXT(nickName, content, time, senderId);
    }
    // A content that does not parse as its record is kept as received rather than dropped.
    if (m->text.isNull())
        m->text = content;
    return m;
}

QString CVXMessage::parseMessageContentPreview(const QString& content, int msgType)
{
    if (content.isNull())
        return QStringLiteral("");
    switch (msgType) {
    case TM_TYPE_VOICE: {
        const int seconds = TimeTool::getDurationFromVoiceFileName(content);
        const QString label = utf8(contentPreviewLabel(msgType));
        return seconds >= 1 ? QStringLiteral("%1 %2''").arg(label).arg(seconds) : label;
    }
    case TM_TYPE_FILE: {
        const auto meta = FileMeta::fromJSON(content);
        return utf8(texts::previewFile) + (meta ? QStringLiteral(" ") + meta->fileName : QString());
    }
    case TM_TYPE_CONTACT: {
        const auto meta = ContactMeta::fromJSON(content);
        return utf8(meta && meta->type != 0 ? texts::previewGroupCard : texts::previewPersonalCard);
    }
    case TM_TYPE_LOCATION: {
        const auto meta = LocationMeta::fromJSON(content);
        return utf8(texts::previewLocation) + (meta ? meta->locationTitle : QString());
    }
    case TM_TYPE_VOIPRECORD: {
        const VoipRecordMeta meta = VoipRecordMeta::fromJSON(content).value_or(VoipRecordMeta());
        QString out = QStringLiteral("[%1]").arg(utf8(meta.voipType != 0 ? texts::voipVideo : texts::voipVoice));
        switch (meta.recordType) {
        case 0:
            return out + utf8(texts::voipCancelled);
        case 1:
            return out + utf8(texts::voipRejected);
        case 2:
            return out + utf8(texts::voipNotAnswered);
        case 3:
            if (meta.duration >= 1)
                return out + utf8(texts::voipDuration) + TimeTool::getMMSSFromSS(meta.duration);
            return out;
        default:
            return out;
        }
    }
    case TM_TYPE_REVOKE:
        return getMessageContentPreviewForRevoked(RevokedMeta::fromJSON(content));
    case TM_TYPE_DELETE_FOR_ALL:
        return QStringLiteral("");
    default:
        if (const char* label = contentPreviewLabel(msgType))
            return utf8(label);
        return content;
    }
}

QString CVXMessage::getMessageContentPreviewForRevoked(const std::optional<RevokedMeta>& meta)
{
    if (!meta)
        return utf8(texts::revokedFallback);
    const QString me = localUid();
    const QString quote = QStringLiteral("\"");

    QString who;
    if (!me.isEmpty() && !meta->uid.isEmpty() && meta->uid == me)
        who = utf8(texts::revokedYou);
    else
        who = quote + meta->nickName + quote + QStringLiteral(" ");

    QString whose;
    if (meta->beUid.isEmpty() || meta->uid.isEmpty() || meta->beUid == meta->uid)
        whose = QString();
    else if (!me.isEmpty() && meta->beUid == me)
        whose = utf8(texts::revokedYour);
    else
        whose = QStringLiteral(" ") + quote + meta->beNickName + quote + QStringLiteral(" ") + utf8(texts::revokedOf);

    QString pattern = utf8(texts::revokedPattern);
    const int first = pattern.indexOf(QStringLiteral("%@"));
    pattern.replace(first, 2, who);
    const int second = pattern.indexOf(QStringLiteral("%@"), first + who.size());
    pattern.replace(second, 2, whose);
    return pattern;
}
