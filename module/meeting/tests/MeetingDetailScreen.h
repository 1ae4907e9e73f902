#pragma once
// An engine with a root navigator in a phone-sized window, the host side of
// the meeting channel and of the live event channel, and the meeting server
// fake on loopback. Only the set-up runs inside the engine; tests tap with no
// engine current, as real taps arrive.
#include "../../shell/tests/ShellTestSupport.h"
#include "FakeMeetingServer.h"
#include "harness/TestSupport.h"
#include "kit/CustomPop.h"
#include "meeting/MeetingDetailPage.h"
#include "os/Config.h"
#include "shell/LanguageService.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/DrawnRows.h"
#include "ui/Toast.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"
#include "veneer/EventChannel.h"

#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace detailtest {

const QString kMeeting = meeting::MeetingDetailPage::kMeetingChannel;

struct DetailScreen {
    testsupport::VirtualTime time;
    fakemeeting::FakeMeetingServer server;
    veneer::Engine engine { QStringLiteral("meeting_engine") };
    shelltest::FakeHost host { engine };
    QWidget window;
    shell::Navigator* root = nullptr;
    std::optional<veneer::EventSink> liveSink;

    DetailScreen()
    {
        // The program's media backend (the other one needs plug-ins the machine lacks).
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        EXPECT_TRUE(server.listen());
        Config::instance().set(QStringLiteral("meeting.apiBaseUrl"), server.apiBaseUrl());
        host.serveValue(kMeeting, QStringLiteral("isVoiceRoomActive"), false);
        host.serveValue(kMeeting, QStringLiteral("launchMeeting"), QVariant());
        host.serveValue(kMeeting, QStringLiteral("stopLiveStream"), QVariant());
        host.serveValue(kMeeting, QStringLiteral("prepareLivePlaybackAudio"), true);
        veneer::EventChannel(engine.messenger(), meeting::MeetingDetailPage::kLiveEvents)
            .setStreamHandler([this](const QVariant&, veneer::EventSink sink) -> std::optional<veneer::MethodResponse> {
                liveSink = sink;
                return std::nullopt;
            });
        veneer::EngineContext::Scope scope(engine.context());
        root = new shell::Navigator(new QLabel(QStringLiteral("home")), &window);
        window.resize(390, 844);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        window.show();
    }
    ~DetailScreen() { Config::instance().reload(); }

    template <typename Work> decltype(auto) inEngine(Work&& work)
    {
        veneer::EngineContext::Scope scope(engine.context());
        return work();
    }
    void useLanguage(const QString& code)
    {
        inEngine([&] { shell::ShellContext::languageService().syncLanguage(code); });
        root->retranslatePages();
    }

    // A conference meeting of the fake, as the server keeps it.
    fakemeeting::Room& addMeeting(
        const QString& id, const QString& hostId, qint64 startOffsetMs, const QJsonObject& extra = {})
    {
        fakemeeting::Room& room = server.createRoom(id, hostId, QStringLiteral("Hanna"));
        room.roomId = QStringLiteral("room-") + id;
        room.meetingName = QStringLiteral("Design review");
        QJsonObject record { { "meeting_id", id }, { "room_id", room.roomId }, { "name", room.meetingName },
            { "description", "Quarterly plans" }, { "host_id", hostId }, { "host_name", "Hanna" },
            { "start_time", time.clock().nowMs() + startOffsetMs }, { "duration", 60 },
            { "meeting_type", "interactive" }, { "live_status", "idle" },
            { "participants",
                QJsonArray { QJsonObject { { "user_id", hostId }, { "nickname", "Hanna" }, { "is_host", true },
                                 { "avatar", "http://127.0.0.1:9/hanna.png" } },
                    QJsonObject { { "user_id", "u9" }, { "nickname", "" }, { "avatar", "file:///tmp/u9.png" } } } } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            record.insert(it.key(), it.value());
        room.record = record;
        return room;
    }
    // Opens the detail page of the fake's meeting as the given user.
    meeting::MeetingDetailPage* open(const QString& id, const QString& userId, const QString& nickname = {})
    {
        const QJsonObject record = server.room(id).record;
        auto info = voiceroom::MeetingInfo::fromJson(record);
        EXPECT_TRUE(info.has_value());
        auto* page = inEngine([&] { return new meeting::MeetingDetailPage(*info, userId, nickname, QString()); });
        root->push(page);
        until([&] { return !page->findChild<QLabel*>(QStringLiteral("meetingDetail.name"))->text().isEmpty(); });
        return page;
    }

    template <typename T> T* find(const QString& name) const
    {
        return const_cast<QWidget&>(window).findChild<T*>(name);
    }
    // A visible widget of that name (rows repeat names).
    template <typename T> T* shown(const QString& name) const
    {
        for (T* widget : const_cast<QWidget&>(window).findChildren<T*>(name)) {
            if (widget->isVisibleTo(&const_cast<QWidget&>(window)))
                return widget;
        }
        return nullptr;
    }
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    // The rows of a list as a person reads them.
    QStringList rows(const QString& name) const
    {
        QStringList out;
        auto* view = find<QListView>(name);
        auto* drawn = view ? dynamic_cast<DrawnRows*>(view->itemDelegate()) : nullptr;
        for (int row = 0; drawn && row < view->model()->rowCount(); ++row)
            out.append(drawn->rowText(view->model()->index(row, 0)));
        return out;
    }
    void tapRow(const QString& name, int row)
    {
        auto* view = find<QListView>(name);
        ASSERT_NE(view, nullptr) << name.toStdString();
        ASSERT_TRUE(view->isVisibleTo(&window)) << name.toStdString();
        testsupport::tap(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
    }
    bool until(const std::function<bool()>& cond, int rounds = 400) { return time.runUntil(cond, rounds); }
    static void tap(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        testsupport::tap(widget);
    }
    void tap(const QString& name)
    {
        QPushButton* button = shown<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        testsupport::tap(button);
    }
    QString toastText() const
    {
        const auto toasts = window.findChildren<::Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    QList<shelltest::HostCall> callsOf(const QString& method) const
    {
        QList<shelltest::HostCall> out;
        for (const shelltest::HostCall& call : host.calls(kMeeting)) {
            if (call.method == method)
                out.append(call);
        }
        return out;
    }
};

} // namespace detailtest
