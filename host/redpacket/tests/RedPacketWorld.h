#pragma once
// The app's chats against the loopback IM server, the IM REST fake's red
// packets and the finance fake's accounts, with the red packets' own views
// installed: the user (400001) holds 100 USDT and 3 HKD and a product token.
#include "FriendChatFixture.h"
#include "chat/chat_group/GroupChattingViewController.h"
#include "chat/more/ChatMoreTargets.h"
#include "financefake/FakeFinance.h"
#include "harness/TestSupport.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "redpacket/RedPacketPayment.h"
#include "redpacket/RedPacketSendSheetView.h"
#include "redpacket/RedPacketViews.h"
#include "ui/Toast.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>

namespace redpacketworld {
using namespace friendchat;

class SendSheetWorld : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        GroupChattingViewController::install();
        RedPacketViews::install();
        ASSERT_TRUE(financeServer.listen());
        finance = std::make_unique<fakefinance::FakeFinance>(financeServer);
        rest->redPackets().setFinance(QUrl(financeServer.baseUrl()));
        rest->redPackets().setClock([] { return Clock::current().nowMs(); });
        Config::instance().set(QStringLiteral("account.baseUrl"), financeServer.baseUrl());
        // Fay has an avatar picture.
        rest->addUser(QJsonObject { { "user_uid", kFriend }, { "nickname", "Fay" }, { "user_mail", "Fay@example.org" },
                          { "userAvatarFileName", "fay.png" } },
            "tok-" + kFriend);
        files->setAvatar(kFriend, png(QColor(0, 0, 200)));
        finance->ledger().setBalance(kMeEmail, "USDT", "100");
        finance->ledger().setBalance(kMeEmail, "HKD", "3");
        EmailLoginAPIManager::sharedInstance().setTokens(
            finance->issueTokens(kMeEmail).value("token").toString(), QStringLiteral("r"));
    }
    void TearDown() override
    {
        EmailLoginAPIManager::sharedInstance().clearTokens();
        ChatRedPacketViews::setCurrent(nullptr);
        FriendChatScreen::TearDown();
        finance.reset();
    }

    RedPacketSendSheetView* sheet() const
    {
        return window ? window->findChild<RedPacketSendSheetView*>(QStringLiteral("redPacketSendSheet")) : nullptr;
    }
    template <typename T> T* part(const char* name) const
    {
        RedPacketSendSheetView* s = sheet();
        return s ? s->findChild<T*>(QStringLiteral("redPacketSend.") + QLatin1String(name)) : nullptr;
    }
    void type(const char* field, const QString& text) { part<QLineEdit>(field)->setText(text); }
    void tap(const char* button)
    {
        auto* b = part<QPushButton>(button);
        ASSERT_TRUE(b) << button;
        b->click();
    }
    QString toastText() const
    {
        RedPacketSendSheetView* s = sheet();
        const QList<Toast*> toasts = s ? s->findChildren<Toast*>() : QList<Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    // Confirms the card and lets the payment checks run until the sheet is gone or idle.
    void confirmAndWait()
    {
        QPointer<RedPacketSendSheetView> open = sheet();
        tap("confirmSend");
        ASSERT_TRUE(
            testsupport::runUntil([&] { return open->payment()->state() == RedPacketPayment::State::Waiting; }));
        waitForPayment(open);
    }
    // The fake pays over real HTTP; the checks run on the virtual clock.
    void waitForPayment(QPointer<RedPacketSendSheetView> open)
    {
        const QString id = open->payment()->pendingPacketId();
        ASSERT_TRUE(testsupport::runUntil([&] {
            const QJsonObject packet = rest->redPackets().packet(id);
            return packet.value("status").toInt() != 0 || packet.contains("pay_error");
        }));
        advance(RedPacketPayment::kCheckIntervalMs);
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return !open || open->payment()->state() != RedPacketPayment::State::Waiting; }));
        // A paid packet's sheet fades out, then goes.
        if (open && open->payment()->state() == RedPacketPayment::State::Done)
            ASSERT_TRUE(testsupport::runUntil([&] { return !open; }));
        settle();
    }
    QString balance(const char* currency = "USDT") const { return finance->ledger().balance(kMeEmail, currency); }
    static QString emailOf(const QString& uid) { return uid + QStringLiteral("@tolvana.test"); }
    QString balanceOf(const QString& uid) const { return finance->ledger().balance(emailOf(uid), "USDT"); }

    GroupChattingViewController* openGroupChat()
    {
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
        ViewControllerFactory::goGroupChattingViewController(nav, kGroup, QStringLiteral("Team"), false, false, {});
        auto* chat = qobject_cast<GroupChattingViewController*>(nav->topViewController());
        settle();
        return chat;
    }
    // Sends a group packet through the chat's sheet; its packet id once posted.
    QString sendGroupPacket(
        GroupChattingViewController* chat, const char* typeButton, const QString& amount, const QString& count)
    {
        const qsizetype before = chat->getChattingDatasList().size();
        if (!sheet())
            chat->didSelecteMoreMenuItem(ChatMoreTargets::RedPacket);
        if (!sheet())
            return {};
        tap(typeButton);
        type("amount", amount);
        if (part<QLineEdit>("count")->isVisibleTo(sheet()))
            type("count", count);
        tap("send");
        confirmAndWait();
        if (!testsupport::runUntil([&] { return chat->getChattingDatasList().size() == before + 1; }))
            return {};
        return QJsonDocument::fromJson(chat->getChattingDatasList().last()->text.toUtf8())
            .object()
            .value("packet_id")
            .toString();
    }
    // Another member's client claims through the IM REST endpoint; the
    // reply's returnValue.
    QJsonObject claimAs(const QString& uid, const QString& packetId)
    {
        if (!productTokens.contains(uid))
            productTokens.insert(uid, finance->issueTokens(emailOf(uid)).value("token").toString());
        const QJsonObject data { { "packet_id", packetId }, { "im_uid", uid },
            { "tolvana_token", productTokens[uid] } };
        const QJsonObject body { { "processorId", 1018 }, { "jobDispatchId", 27 }, { "actionId", 7 }, { "device", 1 },
            { "token", QStringLiteral("tok-") + uid },
            { "newData", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)) } };
        QNetworkRequest request { QUrl(http->baseUrl() + fakehttp::FakeImRest::kPath) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        if (!testsupport::runUntil([&] { return reply->isFinished(); }))
            return {};
        const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return QJsonDocument::fromJson(envelope.value("returnValue").toString().toUtf8()).object();
    }

    QNetworkAccessManager nam;
    QHash<QString, QString> productTokens;

    static inline const QString kMeEmail = QStringLiteral("me@tolvana.test");
    fakehttp::HttpServer financeServer;
    std::unique_ptr<fakefinance::FakeFinance> finance;
};
} // namespace redpacketworld
