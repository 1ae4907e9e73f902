#pragma once
// A logged-in IM core against the loopback fake server, in virtual time.
// Every listener call is recorded. Syncing helpers wait on real events (bounded).
#include "harness/TestSupport.h"
#include "im/core/ChatBaseEvent.h"
#include "im/core/ChatMessageEvent.h"
#include "im/core/MessageQoSEvent.h"
#include "im/core/PLoginInfo.h"
#include "imserver/FakeImServer.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

struct RecordingListener : ChatBaseEvent, ChatMessageEvent, MessageQoSEvent {
    struct Message {
        QString fp, from, content;
        int typeu;
    };
    // Every call in order, e.g. "login:0", "linkClose:-1", "kickout:1".
    QStringList calls;
    QList<int> loginCodes;
    int linkCloses = 0;
    QList<PKickoutInfo> kickouts;
    bool coreStartedAtKickout = true;
    QList<Message> messages;
    int barriers = 0;
    QList<QPair<int, QString>> errors;
    QList<QList<Protocal>> lost;
    QStringList acked;
    // Called after each recorded message, inside its handling.
    std::function<void()> afterMessage;
    // When set, messages to keep are held here until the test says whether they were kept.
    bool holdKeeps = false;
    QList<std::function<void(bool)>> heldKeeps;

    void onLoginResponse(int code) override;
    void onLinkClose(int code) override;
    void onKickout(const PKickoutInfo& info) override;
    void onRecieveMessage(const QString& fp, const QString& from, const QString& content, int typeu) override;
    void onRecieveMessageToKeep(const QString& fp, const QString& from, const QString& content, int typeu,
        std::function<void(bool)> kept) override;
    void onErrorResponse(int code, const QString& msg) override;
    void messagesLost(const QList<Protocal>& lostMessages) override;
    void messagesBeReceived(const QString& fp) override;
};

class ImCoreFixture : public ::testing::Test {
protected:
    static constexpr int kBarrierTypeu = 9999;
    const QString uid = QStringLiteral("400123");
    const QString token = QStringLiteral("tok-SECRET-123456");

    void SetUp() override;
    void TearDown() override;

    PLoginInfo loginInfo() const;
    // Sends the login and waits for its response; returns the code.
    int login();
    // Every packet either side wrote so far has been handled by the other.
    void settle();
    // Advances virtual time in one-second steps, settling after each while logged in.
    void advance(qint64 ms);
    // Advances without settling (for a link that is down).
    void advanceRaw(qint64 ms);
    // Common-data packets the server got from the client, without the sync barriers.
    QList<QJsonObject> clientData() const;
    QList<QJsonObject> acksAtServer() const { return server->receivedOfType(4); }

    testsupport::VirtualTime time;
    std::unique_ptr<FakeImServer> server;
    std::shared_ptr<RecordingListener> events;
};
