#pragma once
// One meeting list in an engine of its own, behind a fake host that serves the
// meeting channel as the mine screen's host does, against a meeting server
// fake shared with other screens (two screens are two users). Taps arrive
// with no engine current.
#include "FakeMeetingServer.h"
#include "ShellTestSupport.h"
#include "harness/TestSupport.h"
#include "meeting/MeetingPage.h"
#include "os/Config.h"
#include "shell/MeetingChannelRouter.h"
#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "ui/Toast.h"
#include "veneer/Engine.h"
#include "veneer/EngineContext.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace meetingtest {

const QString kMeeting = QStringLiteral("com.oru.chat/meeting");

struct MeetingScreen {
    veneer::Engine engine;
    shelltest::FakeHost host { engine };
    QWidget window;
    shell::Navigator* root = nullptr;
    meeting::MeetingPage* page = nullptr;
    bool voiceRoomActive = false;

    MeetingScreen(const fakemeeting::FakeMeetingServer& server, const QString& uid, const QString& nickname,
        const QString& name = QStringLiteral("meeting_engine"))
        : engine(name)
    {
        Config::instance().set(QStringLiteral("meeting.apiBaseUrl"), server.apiBaseUrl());
        host.serveValue(kMeeting, QStringLiteral("getUserInfo"),
            QVariantMap { { "uid", uid }, { "nickname", nickname }, { "avatar", "" } });
        host.serve(kMeeting, QStringLiteral("isVoiceRoomActive"),
            [this](const QVariant&, veneer::MethodReply reply) { reply.success(voiceRoomActive); });
        // The host refuses a launch without a room, as the real one does.
        host.serve(kMeeting, QStringLiteral("launchMeeting"), [](const QVariant& args, veneer::MethodReply reply) {
            if (args.toMap().value("roomId").toString().isEmpty())
                reply.error(QStringLiteral("INVALID_ROOM"), QStringLiteral("房间号无效"));
            else
                reply.success(true);
        });
        host.serveValue(kMeeting, QStringLiteral("openVoiceRoom"), true);
        host.serveValue(kMeeting, QStringLiteral("close"), true);
        veneer::EngineContext::Scope scope(engine.context());
        shell::MeetingChannelRouter::ensureInitialized([] { return false; });
        root = new shell::Navigator(new QLabel(QStringLiteral("home")), &window);
        window.resize(390, 844);
        root->resize(390, 844);
        shell::ShellContext::setNavigator(root);
        window.show();
    }

    template <typename Work> decltype(auto) inEngine(Work&& work)
    {
        veneer::EngineContext::Scope scope(engine.context());
        return work();
    }
    void open(bool myMeetings = false)
    {
        page = inEngine([&] { return new meeting::MeetingPage(myMeetings); });
        root->push(page);
    }
    template <typename T> T* find(const QString& name) const
    {
        return const_cast<QWidget&>(window).findChild<T*>(name);
    }
    QString toastText() const
    {
        const auto toasts = window.findChildren<::Toast*>();
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }
    QList<shelltest::HostCall> calls(const QString& method) const
    {
        QList<shelltest::HostCall> out;
        for (const shelltest::HostCall& c : host.calls(kMeeting))
            if (c.method == method)
                out.append(c);
        return out;
    }
    // The list row of a meeting's card; -1 when it is not shown.
    int rowOf(const QString& meetingId) const
    {
        for (int i = 0; i < page->model()->rowCount(); ++i) {
            const meeting::MeetingRow* row = page->model()->row(i);
            if (row->type == meeting::MeetingRow::Type::card && row->meeting.meetingId == meetingId)
                return i;
        }
        return -1;
    }
    void tapRow(int row, bool onJoinButton = false)
    {
        QListView* list = page->list();
        const QRect rect = list->visualRect(page->model()->index(row));
        const QPoint at = onJoinButton ? page->joinButtonRect(row).center() : rect.topLeft() + QPoint(120, 30);
        testsupport::tap(list->viewport(), at);
    }
};

inline void tap(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    testsupport::tap(widget);
}

} // namespace meetingtest
