#include "chat/chat_root/ChatRedPackets.h"

#include "chat/ChatRootViewController.h"
#include "im/base/BasicTool.h"
#include "im/base/UserEntity.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "im/rest/HttpRestHelper.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/RedPacketMediaItem.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "redpacket/RedPacketAmounts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>

namespace {
constexpr int kRedPacket = 10;

bool isFinal(int status)
{
    return status == 2 || status == 3;
}

QString productToken()
{
    EmailLoginAPIManager& account = EmailLoginAPIManager::sharedInstance();
    const QString current = account.currentToken();
    return current.isEmpty() ? account.getStoredToken() : current;
}
} // namespace

ChatRedPackets::ChatRedPackets(ChatRootViewController& screen)
    : screen_(screen)
{
}

ChatRedPackets::~ChatRedPackets()
{
    ChatRedPacketViews::current().forget(this);
}

std::shared_ptr<RedPacketMediaItem> ChatRedPackets::itemOf(const CVXMessage& message)
{
    return message.msgType == kRedPacket ? std::dynamic_pointer_cast<RedPacketMediaItem>(message.media) : nullptr;
}

std::optional<int> ChatRedPackets::statusFromReply(bool ok, const QString& text)
{
    if (!ok)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("code"))
        || doc.object().value(QStringLiteral("code")).toVariant().toInt() != 0)
        return std::nullopt;
    return doc.object().value(QStringLiteral("status")).toVariant().toInt();
}

QString ChatRedPackets::claimAmountText(const QString& amount)
{
    return amount.isEmpty() ? amount : redpacketamounts::shortest(amount);
}

void ChatRedPackets::queryStatus(const QString& packetId, std::function<void(int status)> done)
{
    QPointer<ChatRedPackets> weak(this);
    HttpRestHelper::sharedInstance().queryRedPacketStatus(
        packetId, productToken(),
        [weak, done = std::move(done)](bool ok, const QString& text, RestOutcome) {
            const std::optional<int> status = statusFromReply(ok, text);
            if (!status)
                return;
            DispatchQueue::main().async([weak, done, value = *status] {
                if (weak)
                    done(value);
            });
        },
        nullptr);
}

void ChatRedPackets::rowShown(const CVXMessage& message)
{
    const QString key
        = message.fingerPrintOfProtocal.isEmpty() ? QString::number(quintptr(&message)) : message.fingerPrintOfProtocal;
    if (message.msgType != kRedPacket || shown_.contains(key))
        return;
    shown_.insert(key);
    for (const CVXMessage::Ptr& m : screen_.getChattingDatasList())
        if (m.get() == &message) {
            queryAndUpdateRedPacketStatus(m);
            return;
        }
}

void ChatRedPackets::queryAndUpdateRedPacketStatus(const CVXMessage::Ptr& message)
{
    const auto item = message ? itemOf(*message) : nullptr;
    if (!item || item->packetId().isEmpty() || isFinal(item->status()))
        return;
    const int chatType = screen_.chatType();
    queryStatus(item->packetId(), [this, message, item, chatType](int status) {
        // A final status that arrived meanwhile (the open view, the detail
        // sheet) is newer than this reply: taken or expired stays so.
        if (status == item->status() || isFinal(item->status()))
            return;
        item->setStatus(status);
        item->clearCachedMediaViews();
        screen_.refreshCollectionView();
        if (isFinal(status) && !message->fingerPrintOfProtocal.isEmpty())
            saveRedPacketStatusToLocal(message, status, chatType);
    });
}

void ChatRedPackets::refreshRedPacketStatusById(const QString& packetId)
{
    if (packetId.isEmpty() || screen_.getChattingDatasList().isEmpty())
        return;
    queryStatus(packetId, [this, packetId](int status) {
        if (const CVXMessage::Ptr m = findPacket(packetId)) {
            const auto item = itemOf(*m);
            if (isFinal(item->status()) && !isFinal(status))
                return; // a late reply never turns a taken or expired packet back
            item->setStatus(status);
            item->clearCachedMediaViews();
        }
        screen_.refreshCollectionView();
    });
}

CVXMessage::Ptr ChatRedPackets::findPacket(const QString& packetId) const
{
    for (const CVXMessage::Ptr& m : screen_.getChattingDatasList())
        if (const auto item = itemOf(*m); item && item->packetId() == packetId)
            return m;
    return nullptr;
}

void ChatRedPackets::applyStatus(const CVXMessage::Ptr& message, int status, bool save)
{
    const auto item = itemOf(*message);
    item->setStatus(status);
    item->clearCachedMediaViews();
    if (save)
        saveRedPacketStatusToLocal(message, status, screen_.chatType());
    screen_.refreshCollectionView();
}

void ChatRedPackets::saveRedPacketStatusToLocal(const CVXMessage::Ptr& message, int newStatus, int chatType)
{
    if (!message || message->text.isEmpty())
        return;
    QJsonDocument doc = QJsonDocument::fromJson(message->text.toUtf8());
    if (!doc.isObject())
        return;
    QJsonObject packet = doc.object();
    packet.insert(QStringLiteral("status"), newStatus);
    const QString text = QString::fromUtf8(QJsonDocument(packet).toJson(QJsonDocument::Compact));
    message->text = text;
    const QString owner = BasicTool::getLocalUserUid();
    const QString fp = message->fingerPrintOfProtocal;
    if (owner.isEmpty() || fp.isEmpty())
        return;
    auto database = MyDataBase::sharedInstance();
    MyDataBase::write([database, owner, fp, text, chatType](SqliteConnection& db) {
        const bool ok = chatType == 2 ? database->groupChatHistoryTable().updateMessageText(db, owner, fp, text)
                                      : database->chatHistoryTable().updateMessageText(db, owner, fp, text);
        Log::info(QStringLiteral("【红包】状态保存到本地%1：fp=%2")
                .arg(ok ? QStringLiteral("成功") : QStringLiteral("失败"), fp));
        return ok;
    });
}

void ChatRedPackets::handleRedPacketTapped(const CVXMessage::Ptr& message)
{
    if (!message || message->text.isEmpty()) {
        BasicTool::showAlertWarn(kInvalid(), &screen_);
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(message->text.toUtf8());
    if (!doc.isObject()) {
        BasicTool::showAlertWarn(kBadFormat(), &screen_);
        return;
    }
    const QJsonObject packet = doc.object();
    auto textOf = [&packet](const char* key) { return packet.value(QLatin1String(key)).toVariant().toString(); };
    RedPacketOpenRequest request;
    request.packetId = textOf("packet_id");
    request.senderUid = textOf("sender_uid");
    if (request.senderUid.isEmpty())
        request.senderUid = message->senderId;
    request.senderName = message->senderDisplayName.isEmpty() ? kDefaultName : message->senderDisplayName;
    request.message = textOf("message");
    if (request.message.isEmpty())
        request.message = kDefaultGreeting();
    request.packetType = packet.value(QStringLiteral("type")).toVariant().toInt();
    request.exclusiveUid = textOf("exclusive_uid");
    ChatRedPacketViews::current().showOpenView(request, this, screen_.navigationController());
}

void ChatRedPackets::redPacketOpenViewDidQueryFinalStatus(int status, const QString& packetId)
{
    if (!isFinal(status))
        return;
    if (const CVXMessage::Ptr m = findPacket(packetId))
        applyStatus(m, status, true);
}

void ChatRedPackets::redPacketOpenViewDidClaimPacket(
    const QString& packetId, const QString& amount, const QString& currency)
{
    // Taken for this user at once; the server's answer follows.
    if (const CVXMessage::Ptr m = findPacket(packetId))
        applyStatus(m, 2, false);
    sendRedPacketClaimNotificationWithPacketId(packetId, amount, currency);
    refreshRedPacketStatusById(packetId);
}

void ChatRedPackets::redPacketOpenViewDidTapViewDetail(const QString& packetId)
{
    const QString groupId = screen_.chatType() == 2 ? screen_.toId() : QString();
    QPointer<ChatRedPackets> weak(this);
    ChatRedPacketViews::current().showDetailSheet(
        packetId, groupId,
        [weak](const QString& id, int status) {
            DispatchQueue::main().async([weak, id, status] {
                if (!weak || !isFinal(status))
                    return;
                if (const CVXMessage::Ptr m = weak->findPacket(id))
                    weak->applyStatus(m, status, true);
            });
        },
        screen_.navigationController());
}

void ChatRedPackets::redPacketOpenViewDidClose()
{
    screen_.refreshCollectionView();
}

void ChatRedPackets::sendRedPacketClaimNotificationWithPacketId(
    const QString& packetId, const QString& amount, const QString& currency)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    const QString nick = me && !me->nickname().isEmpty() ? me->nickname() : kDefaultName;
    const QString text = kClaimNotice.arg(nick, claimAmountText(amount.isEmpty() ? QStringLiteral("0") : amount),
        currency.isEmpty() ? QStringLiteral("USDT") : currency, packetId);
    switch (screen_.chatType()) {
    case 0:
        MessageSender::sendSystemInfoMessageAsync(screen_.toId(), text, {});
        break;
    case 2:
        GMessageSender::sendSystemInfoMessageAsync(screen_.toId(), text, {});
        break;
    default:
        break; // strangers get no notice
    }
}
