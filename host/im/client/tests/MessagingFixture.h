#pragma once
// The messaging road end to end: this process's IM client (the client manager
// with its core, stores and flows) logged in at the loopback IM server, peers
// that are raw loopback clients of the same server, and the loopback IM REST
// endpoint for the roster, groups and offline pulls. Time is virtual.
#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "im/client/IMClientUi.h"
#include "imserver/FakeImServer.h"
#include "imserver/PeerClient.h"

#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class AlarmsProvider;
class FriendsListProvider;
class GroupsMessagesProvider;
class GroupsProvider;
class MessagesProvider;

// Records what the flows show instead of showing it.
class RecordingImUi : public IMClientUi {
public:
    void showToastInfo(const QString& text) override { toasts << QStringLiteral("info:") + text; }
    void showToastWarn(const QString& text) override { toasts << QStringLiteral("warn:") + text; }
    void showToastError(const QString& text) override { toasts << QStringLiteral("error:") + text; }
    void showToast(const QString& title, const QString& content) override { toasts << title + u':' + content; }
    void showLocalPush(const QString& body, const QString& identifier, bool, const QVariantMap&) override
    {
        pushes << identifier + u'|' + body;
    }
    void showAlertAndGotoLogin(const QString& title, const QString& content) override
    {
        alerts << title + u'|' + content;
    }
    void showAlertWarn(const QString& content) override { alerts << content; }
    void showAlert(const QString& title, const QString& content, const QString&) override
    {
        alerts << title + u'|' + content;
    }
    void showConfirm(const QString& title, const QString& content, const QString&, const QString&,
        std::function<void()> onOk, std::function<void()> onCancel) override
    {
        alerts << title + u'|' + content;
        confirmOk = std::move(onOk);
        confirmCancel = std::move(onCancel);
    }
    void switchToMainViewController() override { screens << QStringLiteral("main"); }
    void goUserViewController(NavigationController*) override { screens << QStringLiteral("me"); }
    void goFriendInfoViewController(NavigationController*, const std::shared_ptr<UserEntity>& user, bool) override;
    void goInviteFriendViewController(NavigationController*, const QString& mail) override
    {
        screens << QStringLiteral("invite:") + mail;
    }
    void goGroupInfoViewControllerV2(NavigationController*, const std::shared_ptr<GroupEntity>& group) override;
    void playMessageReceivedSound() override { ++receivedSounds; }
    void playMessageSentSound() override { ++sentSounds; }
    void playTixintPromt() override { }
    QString localizedString(const QString& key) override { return key; }

    QStringList toasts;
    QStringList pushes;
    QStringList alerts;
    QStringList screens;
    std::function<void()> confirmOk;
    std::function<void()> confirmCancel;
    int receivedSounds = 0;
    int sentSounds = 0;
};

class MessagingFixture : public ::testing::Test {
protected:
    static inline const QString kMe = QStringLiteral("400001");
    static inline const QString kFriend = QStringLiteral("400002");
    static inline const QString kOtherFriend = QStringLiteral("400004");
    static inline const QString kStranger = QStringLiteral("400003");
    static inline const QString kGroup = QStringLiteral("700001");

    void SetUp() override;
    void TearDown() override;

    // Logs this process's client in and waits for the roster and groups.
    void loginMe();
    // A peer logged in as uid (its IM token is "tok-" + uid).
    PeerClient& peer(const QString& uid);
    // Lets every packet already written reach its receiver and be handled.
    void settle();
    // Virtual time in one-second steps, settling after each.
    void advance(qint64 ms);
    // The same for a long jump that is not about the link's health. A
    // keep-alive crosses the loopback socket in real time, and TCP may hold a
    // small write back until the one before is acknowledged (tens of
    // milliseconds); the steps take next to no real time, so the watchdog
    // would count that wait as many virtual seconds of silence, call the link
    // lost and log in again. It waits out the whole jump here.
    void advancePastTheWatchdog(qint64 ms);

    // A friend text or command body as a peer sends it (typeu 3).
    static QString friendBody(const QString& from, const QString& to, const QString& text, int ty = 0);
    static QString groupBody(
        const QString& from, const QString& gid, const QString& text, const QString& parentFp, int ty = 0);
    static QString revokeMeta(const QString& revoker, const QString& fpForMessage);

    std::shared_ptr<MessagesProvider> messages() const;
    std::shared_ptr<GroupsMessagesProvider> groupMessages() const;
    std::shared_ptr<AlarmsProvider> alarms() const;
    std::shared_ptr<FriendsListProvider> roster() const;
    std::shared_ptr<GroupsProvider> groups() const;
    // Stored rows of a one-to-one chat / a group, newest first.
    int storedCount(const QString& uid) const;
    int storedGroupCount(const QString& gid) const;

    testsupport::VirtualTime time;
    std::unique_ptr<FakeImServer> server;
    std::unique_ptr<fakehttp::HttpServer> http;
    std::unique_ptr<fakehttp::FakeImRest> rest;
    RecordingImUi ui;
    std::map<QString, std::unique_ptr<PeerClient>> peers;
};
