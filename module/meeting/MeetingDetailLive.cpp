// The meeting detail page's live stream section: the host starts and stops
// the stream (the phone pushes it through the native host, or the in-app
// push page when the host cannot), viewers watch it in the in-app player or
// join as observers; a webinar's viewers first wait until the server reports
// the stream live.
#include "api/HostCall.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "meeting/LiveStreamPage.h"
#include "meeting/LiveStreamPlayer.h"
#include "meeting/MeetingDetailPage.h"
#include "meeting/MeetingDetailParts.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "os/Timer.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"
#include "veneer/EventChannel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace meeting {

using namespace detailparts;

namespace {

// The webinar host's pre-start dialog: true "already in the room", false "go and join".
QWidget* preStartDialog(const shell::AppStrings& s)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("liveStartDialog"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedWidth(330);
    box->setStyleSheet(palette::sheet(QStringLiteral("#liveStartDialog { background: @white; border-radius: 16px; }")));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(10);
    auto* header = new QWidget(box);
    header->setObjectName(QStringLiteral("liveStartDialog.header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        palette::sheet(QStringLiteral("#liveStartDialog\\.header { background: @red55; border-top-left-radius: 16px; "
                                      "border-top-right-radius: 16px; }")));
    auto* headerColumn = new QVBoxLayout(header);
    QLabel* title = textLabel(QStringLiteral("liveStartDialog.title"), 18, 700, palette::white, header);
    title->setText(QStringLiteral("◉ ") + s.text(QStringLiteral("detailLive.start")));
    QLabel* line = textLabel(QStringLiteral("liveStartDialog.line"), 13, 400, palette::white, header);
    line->setText(s.text(QStringLiteral("detailLive.preStartLine")));
    headerColumn->addWidget(title);
    headerColumn->addWidget(line);
    column->addWidget(header);
    for (int step = 1; step <= 3; ++step) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(16, 0, 16, 0);
        QLabel* number = textLabel(QStringLiteral("liveStartDialog.number"), 12, 700, palette::white, box);
        number->setText(QString::number(step));
        number->setFixedSize(22, 22);
        number->setAlignment(Qt::AlignCenter);
        number->setStyleSheet(
            number->styleSheet() + palette::sheet(QStringLiteral("background: @red55; border-radius: 11px;")));
        auto* texts = new QVBoxLayout;
        QLabel* name = textLabel(QStringLiteral("liveStartDialog.step%1").arg(step), 14, 700, palette::text, box);
        name->setText(s.text(QStringLiteral("detailLive.step%1").arg(step)));
        QLabel* explanation
            = textLabel(QStringLiteral("liveStartDialog.step%1Text").arg(step), 12, 400, palette::grey60, box);
        explanation->setText(s.text(QStringLiteral("detailLive.step%1Text").arg(step)));
        explanation->setWordWrap(true);
        texts->addWidget(name);
        texts->addWidget(explanation);
        row->addWidget(number, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    QLabel* question = textLabel(QStringLiteral("liveStartDialog.question"), 14, 600, palette::text, box);
    question->setText(s.text(QStringLiteral("detailLive.question")));
    question->setAlignment(Qt::AlignCenter);
    column->addWidget(question);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    QPushButton* goJoin = actionButton(QStringLiteral("liveStartDialog.goJoin"), ButtonLook::outlined, box);
    goJoin->setText(s.text(QStringLiteral("detailLive.goJoin")));
    QPushButton* already = actionButton(QStringLiteral("liveStartDialog.alreadyIn"), ButtonLook::red, box);
    already->setText(s.text(QStringLiteral("detailLive.alreadyIn")));
    QObject::connect(goJoin, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box, false); });
    QObject::connect(already, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box, true); });
    buttons->addWidget(goJoin);
    buttons->addWidget(already);
    column->addLayout(buttons);
    return box;
}

// The viewer's waiting dialog; counts the seconds it has been shown.
QWidget* waitingDialog(const shell::AppStrings& s)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("streamWaiting"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedWidth(300);
    box->setStyleSheet(palette::sheet(QStringLiteral("#streamWaiting { background: @white; border-radius: 16px; }")));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(10);
    QLabel* spinner = textLabel(QStringLiteral("streamWaiting.spinner"), 22, 400, palette::red55, box);
    spinner->setText(QStringLiteral("◌"));
    spinner->setAlignment(Qt::AlignCenter);
    QLabel* title = textLabel(QStringLiteral("streamWaiting.title"), 15, 600, palette::text, box);
    title->setText(s.text(QStringLiteral("detailLive.waitTitle")));
    title->setAlignment(Qt::AlignCenter);
    QLabel* text = textLabel(QStringLiteral("streamWaiting.text"), 12, 400, palette::grey60, box);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    const QString line = s.text(QStringLiteral("detailLive.waitLine"));
    const QString waited = s.text(QStringLiteral("detailLive.waited"));
    auto seconds = std::make_shared<int>(0);
    auto show = [text, line, waited, seconds] {
        text->setText(
            line + QLatin1Char('\n') + QString(waited).replace(QStringLiteral("{0}"), QString::number(*seconds)));
    };
    show();
    auto* timer = new Timer([show, seconds] {
        ++*seconds;
        show();
    });
    QObject::connect(box, &QObject::destroyed, [timer] { delete timer; });
    timer->start(1000);
    QPushButton* cancel = actionButton(QStringLiteral("streamWaiting.cancel"), ButtonLook::outlined, box);
    cancel->setText(s.text(QStringLiteral("detailLive.cancel")));
    QObject::connect(cancel, &QPushButton::clicked, box, [box] { kit::CustomPop::pop(box); });
    column->addWidget(spinner);
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(cancel);
    return box;
}

} // namespace

QString MeetingDetailPage::liveTitle() const
{
    const QString name = _meeting.name.value_or(QString());
    return name.isEmpty() ? t("detailLive.title") : name;
}

QCoro::Task<void> MeetingDetailPage::_startStream()
{
    const QString meetingId = _meeting.meetingId.value_or(QString());
    if (meetingId.isEmpty() || starting_)
        co_return;
    QPointer<MeetingDetailPage> self(this);
    const bool webinar = _meeting.isWebinar();
    if (webinar) {
        QWidget* dialog = preStartDialog(shell::S(this));
        engine_.attach(dialog);
        const QVariant answer
            = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), dialog, false, 0, false);
        if (!self || !answer.isValid())
            co_return;
        if (!answer.toBool()) {
            co_await _doJoinMeeting(false, false, std::nullopt);
            co_return;
        }
    }
    starting_ = true;
    render();
    std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    const voiceroom::MeetingApiService::StreamStartResult result = co_await api->startStream(meetingId, userId_);
    if (!self)
        co_return;
    if (!result.info) {
        QString error = result.error;
        const qsizetype at = error.indexOf(QStringLiteral("Exception: "));
        if (at >= 0)
            error.remove(at, 11);
        notify(t("detailLive.startFailed").replace(QStringLiteral("{0}"), error));
        starting_ = false;
        render();
        co_return;
    }
    streamInfo_ = result.info;
    render();
    co_await _refreshMeetingDetail();
    if (!self)
        co_return;
    const std::optional<QString> pushUrl = streamInfo_ ? streamInfo_->rtmpPushUrl : std::nullopt;
    if (webinar || !pushUrl) {
        notify(t("detailLive.started"));
    } else {
        const QVariantMap arguments { { QStringLiteral("rtmpUrl"), *pushUrl },
            { QStringLiteral("title"), liveTitle() } };
        // Listening first: the push may fail as soon as it starts.
        watchPushEvents();
        const veneer::MethodResponse answer = co_await callMeetingHost(QStringLiteral("startLiveStream"), arguments);
        if (!self)
            co_return;
        if (!answer.isSuccess()) {
            stopWatchingPush();
            // The host cannot push: the in-app push page does it instead.
            shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
            auto* page = engine_.run([&] { return new LiveStreamPage(*pushUrl, liveTitle()); });
            engine_.attach(page);
            starting_ = false;
            render();
            co_await shell::pushAndWait(navigator, page);
            if (!self)
                co_return;
            _refreshMeetingDetail();
            co_return;
        }
    }
    starting_ = false;
    render();
}

void MeetingDetailPage::watchPushEvents()
{
    veneer::EngineContext* engine = engine_.get();
    if (!engine || watchingPush_)
        return;
    QPointer<MeetingDetailPage> self(this);
    veneer::EventChannel(engine->messenger(), kLiveEvents).listen({}, [self](const QVariant& event) {
        if (self)
            self->onPushEvent(event);
    });
    watchingPush_ = true;
}

void MeetingDetailPage::stopWatchingPush()
{
    if (!watchingPush_)
        return;
    watchingPush_ = false;
    if (veneer::EngineContext* engine = engine_.get())
        veneer::EventChannel(engine->messenger(), kLiveEvents).cancel();
}

void MeetingDetailPage::onPushEvent(const QVariant& event)
{
    const QVariantMap map = event.toMap();
    if (map.value(QStringLiteral("type")).toString() != QLatin1String("failed"))
        return;
    stopWatchingPush();
    const QString reason = map.value(QStringLiteral("message")).toString();
    Log::warn(QStringLiteral("[MeetingDetail] live push failed: ") + reason);
    notify(t("detailLive.pushFailed").replace(QStringLiteral("{0}"), reason));
    _stopStream(false);
}

QCoro::Task<void> MeetingDetailPage::_stopStream(bool announce)
{
    const QString meetingId = _meeting.meetingId.value_or(QString());
    if (meetingId.isEmpty() || stopping_)
        co_return;
    QPointer<MeetingDetailPage> self(this);
    stopWatchingPush();
    stopping_ = true;
    render();
    std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    const bool stopped = co_await api->stopStream(meetingId, userId_);
    if (!self)
        co_return;
    if (stopped) {
        streamInfo_.reset();
        render();
        co_await _refreshMeetingDetail();
        if (!self)
            co_return;
        co_await callMeetingHost(QStringLiteral("stopLiveStream"));
        if (!self)
            co_return;
        if (announce)
            notify(t("detailLive.ended"));
    } else {
        // The server keeps streaming: the host is told, and the stop stays on offer.
        notify(t("detailLive.stopRefused"));
    }
    stopping_ = false;
    render();
}

QCoro::Task<void> MeetingDetailPage::_watchLiveStream(QString hlsUrl)
{
    QPointer<MeetingDetailPage> self(this);
    const QString meetingId = _meeting.meetingId.value_or(QString());
    if (_meeting.isWebinar() && !meetingId.isEmpty()) {
        const bool ready = co_await _waitForStreamReady(meetingId);
        if (!self || !ready)
            co_return;
    }
    _doPlayHls(hlsUrl);
}

QCoro::Task<bool> MeetingDetailPage::_waitForStreamReady(QString meetingId)
{
    QPointer<MeetingDetailPage> self(this);
    const qint64 deadline = Clock::current().nowMs() + kStreamWaitMs;
    shell::Navigator* root = kit::CustomPop::rootNavigator(this);
    QWidget* dialog = waitingDialog(shell::S(this));
    engine_.attach(dialog);
    QPointer<QWidget> shown(dialog);
    kit::presentOverlay(root, dialog, false, 0);
    std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    veneer::EngineContext* engine = engine_.get();
    while (Clock::current().nowMs() < deadline) {
        const bool waited = co_await shellapi::waitMs(kStreamPollMs, engine);
        if (!self || !waited)
            co_return false;
        const std::optional<voiceroom::StreamStatus> live = co_await api->getStreamStatus(meetingId);
        if (!self)
            co_return false;
        if (live && live->isLive) {
            if (shown)
                kit::CustomPop::pop(shown);
            co_return true;
        }
    }
    if (shown)
        kit::CustomPop::pop(shown);
    notify(t("detailLive.timeout"));
    co_return false;
}

void MeetingDetailPage::_doPlayHls(const QString& hlsUrl)
{
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator)
        return;
    auto* player = engine_.run([&] { return new LiveStreamPlayer(hlsUrl, liveTitle()); });
    engine_.attach(player);
    navigator->push(player);
}

} // namespace meeting
