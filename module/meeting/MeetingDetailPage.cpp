#include "meeting/MeetingDetailPage.h"

#include "companions/Avatar.h"
#include "companions/CompanionDialog.h"
#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "meeting/MeetingDetailLists.h"
#include "meeting/MeetingDetailParts.h"
#include "meeting/MeetingTimeTexts.h"
#include "meeting/VideoPlayerPage.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/LanguageService.h"
#include "shell/Navigator.h"
#include "shell/PushAndWait.h"
#include "ui/PullToRefresh.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace meeting {

using namespace detailparts;
using namespace detaillists;

namespace {

const QString kTag = QStringLiteral("【MeetingDetail】");

qint64 nowMs()
{
    return Clock::current().nowMs();
}

} // namespace

MeetingDetailPage::MeetingDetailPage(
    voiceroom::MeetingInfo meeting, QString userId, QString nickname, QString avatar, QWidget* parent)
    : shell::TranslatedPage<QWidget>(parent)
    , _meeting(std::move(meeting))
    , userId_(std::move(userId))
    , nickname_(std::move(nickname))
    , avatar_(std::move(avatar))
    , engine_(shell::EngineRef::of(parent))
    , api_(std::make_shared<voiceroom::MeetingApiService>())
{
    setObjectName(QStringLiteral("MeetingDetailPage"));
    build();
    retranslate();
    _refreshMeetingDetail();
    _loadRecordings();
    refreshTimer_.setCallback([this] { _refreshMeetingDetail(); });
    refreshTimer_.start(kRefreshMs);
    tickTimer_.setCallback([this] { render(); });
    tickTimer_.start(1000);
}

MeetingDetailPage::~MeetingDetailPage()
{
    stopWatchingPush();
    refreshTimer_.stop();
    tickTimer_.stop();
    api_->dispose();
}

bool MeetingDetailPage::isHost() const
{
    return MeetingDetailRules::isHost(_meeting, userId_);
}

MeetingStatus MeetingDetailPage::status() const
{
    return MeetingDetailRules::statusOf(_meeting, nowMs());
}

QString MeetingDetailPage::t(const char* key) const
{
    return shell::S(this).text(QLatin1String(key));
}

void MeetingDetailPage::notify(const QString& text)
{
    kit::showToast(this, text);
}

QCoro::Task<veneer::MethodResponse> MeetingDetailPage::callMeetingHost(QString method, QVariant arguments)
{
    // The page may go while the host answers; only the engine is used here.
    const shell::EngineRef engine = engine_;
    co_return co_await finance::callEngineHost(engine, kMeetingChannel, std::move(method), std::move(arguments));
}

void MeetingDetailPage::build()
{
    setStyleSheet(palette::sheet(QStringLiteral("#MeetingDetailPage { background: @coolGrey97; }")));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 0, 12, 0);
    back_ = squareButton(QStringLiteral("meetingDetail.back"), QStringLiteral("‹"), bar);
    connect(back_, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    title_ = textLabel(QStringLiteral("meetingDetail.title"), 17, 600, palette::text, bar);
    title_->setAlignment(Qt::AlignCenter);
    share_ = squareButton(QStringLiteral("meetingDetail.share"), QStringLiteral("⇪"), bar);
    connect(share_, &QPushButton::clicked, this, [this] { _shareMeeting(); });
    barRow->addWidget(back_);
    barRow->addWidget(title_, 1);
    barRow->addWidget(share_);
    column->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("meetingDetail.scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new PullToRefresh(scroll_, [this] { _refreshMeetingDetail(); });
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("meetingDetail.content"));
    content->setStyleSheet(palette::sheet(QStringLiteral("#meetingDetail\\.content { background: @coolGrey97; }")));
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 8, 16, 24);
    body->setSpacing(12);

    // Status header.
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    auto* statusRow = new QHBoxLayout;
    statusIcon_ = textLabel(QStringLiteral("meetingDetail.statusIcon"), 14, 400, palette::success, content);
    statusText_ = textLabel(QStringLiteral("meetingDetail.status"), 14, 500, palette::secondaryText, content);
    statusRow->addWidget(statusIcon_);
    statusRow->addWidget(statusText_, 1);
    header->addLayout(statusRow);
    name_ = textLabel(QStringLiteral("meetingDetail.name"), 22, 700, palette::text, content);
    name_->setWordWrap(true);
    header->addWidget(name_);
    description_ = textLabel(QStringLiteral("meetingDetail.description"), 14, 400, palette::grey40, content);
    description_->setWordWrap(true);
    header->addWidget(description_);
    body->addLayout(header);
    body->addWidget(divider(content));

    // The join action.
    primary_ = new QPushButton(content);
    primary_->setObjectName(QStringLiteral("meetingDetail.primaryAction"));
    primary_->setFixedHeight(48);
    connect(primary_, &QPushButton::clicked, this, [this] { onPrimaryAction(); });
    body->addWidget(primary_);
    endedBox_ = textLabel(QStringLiteral("meetingDetail.endedBox"), 15, 600, palette::grey53, content);
    endedBox_->setAlignment(Qt::AlignCenter);
    endedBox_->setFixedHeight(48);
    endedBox_->setStyleSheet(
        endedBox_->styleSheet() + palette::sheet(QStringLiteral("background: @grey93; border-radius: 12px;")));
    body->addWidget(endedBox_);

    // The content surface.
    auto* surface = card(QStringLiteral("meetingDetail.surface"), content);
    auto* sections = new QVBoxLayout(surface);
    sections->setContentsMargins(16, 16, 16, 16);
    sections->setSpacing(10);

    infoTitle_ = sectionTitle(QStringLiteral("meetingDetail.infoTitle"), surface);
    sections->addWidget(infoTitle_);
    InfoRow idRow = infoRow(QStringLiteral("meetingDetail.meetingId"), surface);
    idLabel_ = idRow.label;
    idValue_ = idRow.value;
    copyId_ = chipButton(QStringLiteral("meetingDetail.copyId"), surface);
    connect(copyId_, &QPushButton::clicked, this, [this] { _copyMeetingId(); });
    idRow.row->addWidget(copyId_);
    sections->addWidget(idRow.widget);
    InfoRow startRow = infoRow(QStringLiteral("meetingDetail.startTime"), surface);
    startLabel_ = startRow.label;
    startValue_ = startRow.value;
    sections->addWidget(startRow.widget);
    InfoRow durationRow = infoRow(QStringLiteral("meetingDetail.duration"), surface);
    durationLabel_ = durationRow.label;
    durationValue_ = durationRow.value;
    sections->addWidget(durationRow.widget);
    InfoRow passwordRow = infoRow(QStringLiteral("meetingDetail.password"), surface);
    passwordRow_ = passwordRow.widget;
    passwordLabel_ = passwordRow.label;
    passwordValue_ = passwordRow.value;
    sections->addWidget(passwordRow_);
    sections->addWidget(divider(surface));

    hostTitle_ = sectionTitle(QStringLiteral("meetingDetail.hostTitle"), surface);
    sections->addWidget(hostTitle_);
    auto* hostRow = new QHBoxLayout;
    hostRow_ = hostRow;
    hostAvatar_ = letterAvatar(QStringLiteral("meetingDetail.hostAvatar"), surface);
    hostName_ = textLabel(QStringLiteral("meetingDetail.hostName"), 15, 500, palette::text, surface);
    hostChip_ = hostChip(QStringLiteral("meetingDetail.hostChip"), surface);
    hostRow->addWidget(hostAvatar_);
    hostRow->addWidget(hostName_, 1);
    hostRow->addWidget(hostChip_);
    sections->addLayout(hostRow);
    sections->addWidget(divider(surface));

    auto* participantsHeader = new QHBoxLayout;
    participantsTitle_ = sectionTitle(QStringLiteral("meetingDetail.participantsTitle"), surface);
    participantCount_ = hostChip(QStringLiteral("meetingDetail.participantCount"), surface);
    refreshParticipants_
        = iconButton(QStringLiteral("meetingDetail.refreshParticipants"), QStringLiteral("⟳"), surface);
    connect(refreshParticipants_, &QPushButton::clicked, this, [this] { _refreshMeetingDetail(); });
    participantsHeader->addWidget(participantsTitle_);
    participantsHeader->addWidget(participantCount_);
    participantsHeader->addStretch();
    participantsHeader->addWidget(refreshParticipants_);
    sections->addLayout(participantsHeader);
    noParticipants_ = textLabel(QStringLiteral("meetingDetail.noParticipants"), 13, 400, palette::grey60, surface);
    noParticipants_->setAlignment(Qt::AlignCenter);
    sections->addWidget(noParticipants_);
    participantList_ = new FittedList(
        QStringLiteral("meetingDetail.participants"), new ParticipantModel, new ParticipantDelegate, surface);
    connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, participantList_->viewport(),
        [this] { participantList_->viewport()->update(); });
    sections->addWidget(participantList_);
    sections->addWidget(divider(surface));

    // The live stream section.
    liveSection_ = new QWidget(surface);
    liveSection_->setObjectName(QStringLiteral("meetingDetail.live"));
    auto* live = new QVBoxLayout(liveSection_);
    live->setContentsMargins(0, 0, 0, 0);
    live->setSpacing(10);
    auto* liveHeader = new QHBoxLayout;
    liveDot_ = new TweenDot(QStringLiteral("meetingDetail.liveDot"), 10, palette::grey60, liveSection_);
    liveTitle_ = sectionTitle(QStringLiteral("meetingDetail.liveTitle"), liveSection_);
    liveBadge_ = pill(QStringLiteral("meetingDetail.liveBadge"), palette::red55, liveSection_);
    liveHeader->addWidget(liveDot_);
    liveHeader->addWidget(liveTitle_);
    liveHeader->addWidget(liveBadge_);
    liveHeader->addStretch();
    live->addLayout(liveHeader);
    auto* hostButtons = new QHBoxLayout;
    startStream_ = actionButton(QStringLiteral("meetingDetail.startStream"), ButtonLook::red, liveSection_);
    connect(startStream_, &QPushButton::clicked, this, [this] { _startStream(); });
    stopStream_ = actionButton(QStringLiteral("meetingDetail.stopStream"), ButtonLook::outlined, liveSection_);
    connect(stopStream_, &QPushButton::clicked, this, [this] { _stopStream(); });
    copyPush_ = actionButton(QStringLiteral("meetingDetail.copyPush"), ButtonLook::outlined, liveSection_);
    copyPush_->setFixedWidth(64);
    connect(copyPush_, &QPushButton::clicked, this, [this] {
        if (!streamInfo_ || !streamInfo_->rtmpPushUrl)
            return;
        QGuiApplication::clipboard()->setText(*streamInfo_->rtmpPushUrl);
        notify(t("detailLive.pushCopied"));
    });
    hostButtons->addWidget(startStream_, 1);
    hostButtons->addWidget(stopStream_, 1);
    hostButtons->addWidget(copyPush_);
    live->addLayout(hostButtons);
    pushBox_ = card(QStringLiteral("meetingDetail.pushBox"), liveSection_, palette::coolGrey96);
    auto* pushColumn = new QVBoxLayout(pushBox_);
    pushColumn->setContentsMargins(12, 10, 12, 10);
    pushLabel_ = textLabel(QStringLiteral("meetingDetail.pushLabel"), 12, 600, palette::grey40, pushBox_);
    pushText_ = textLabel(QStringLiteral("meetingDetail.pushUrl"), 12, 400, palette::text, pushBox_);
    pushText_->setWordWrap(true);
    pushText_->setMaximumHeight(34);
    pushColumn->addWidget(pushLabel_);
    pushColumn->addWidget(pushText_);
    live->addWidget(pushBox_);
    watch_ = actionButton(QStringLiteral("meetingDetail.watch"), ButtonLook::red, liveSection_);
    observer_ = actionButton(QStringLiteral("meetingDetail.observer"), ButtonLook::red, liveSection_);
    webFallback_ = actionButton(QStringLiteral("meetingDetail.webFallback"), ButtonLook::outlined, liveSection_);
    connect(
        watch_, &QPushButton::clicked, this, [this] { _watchLiveStream(_meeting.hlsStreamUrl.value_or(QString())); });
    connect(webFallback_, &QPushButton::clicked, this,
        [this] { _watchLiveStream(_meeting.hlsStreamUrl.value_or(QString())); });
    connect(observer_, &QPushButton::clicked, this, [this] { _joinAsObserver(); });
    live->addWidget(watch_);
    live->addWidget(observer_);
    live->addWidget(webFallback_);
    liveNotStarted_ = textLabel(QStringLiteral("meetingDetail.liveNotStarted"), 13, 400, palette::grey60, liveSection_);
    live->addWidget(liveNotStarted_);
    live->addWidget(divider(liveSection_));
    sections->addWidget(liveSection_);

    // The recordings.
    auto* recordingsHeader = new QHBoxLayout;
    QLabel* recordingsIcon
        = textLabel(QStringLiteral("meetingDetail.recordingsIcon"), 14, 400, palette::accent, surface);
    recordingsIcon->setText(QStringLiteral("🎥"));
    recordingsHeader->addWidget(recordingsIcon);
    recordingsTitle_ = sectionTitle(QStringLiteral("meetingDetail.recordingsTitle"), surface);
    refreshRecordings_ = iconButton(QStringLiteral("meetingDetail.refreshRecordings"), QStringLiteral("⟳"), surface);
    connect(refreshRecordings_, &QPushButton::clicked, this, [this] { _loadRecordings(); });
    recordingsHeader->addWidget(recordingsTitle_, 1);
    recordingsHeader->addWidget(refreshRecordings_);
    sections->addLayout(recordingsHeader);
    recordingsLoadingLabel_
        = textLabel(QStringLiteral("meetingDetail.recordingsLoading"), 18, 400, palette::accent, surface);
    recordingsLoadingLabel_->setAlignment(Qt::AlignCenter);
    recordingsLoadingLabel_->setText(QStringLiteral("◌"));
    sections->addWidget(recordingsLoadingLabel_);
    noRecordings_ = textLabel(QStringLiteral("meetingDetail.noRecordings"), 13, 400, palette::grey60, surface);
    noRecordings_->setAlignment(Qt::AlignCenter);
    sections->addWidget(noRecordings_);
    recordingsFailedView_ = failedLoadView(
        QStringLiteral("meetingDetail.recordingsFailed"), this, [this] { _loadRecordings(); }, surface);
    sections->addWidget(recordingsFailedView_);
    recordingList_ = new FittedList(
        QStringLiteral("meetingDetail.recordings"), new RecordingModel, new RecordingDelegate, surface);
    connect(recordingList_, &FittedList::tapped, this, [this](int row) { openRecording(row); });
    sections->addWidget(recordingList_);
    body->addWidget(surface);

    delete_ = actionButton(QStringLiteral("meetingDetail.delete"), ButtonLook::redOutlined, content);
    connect(delete_, &QPushButton::clicked, this, [this] { _showDeleteConfirm(); });
    body->addWidget(delete_);
    body->addStretch();

    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);
}

void MeetingDetailPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.meetingDetail());
    infoTitle_->setText(s.meetingInfo());
    idLabel_->setText(s.meetingId());
    copyId_->setText(s.copy());
    startLabel_->setText(s.meetingStartTime());
    durationLabel_->setText(s.meetingDurationLabel());
    passwordLabel_->setText(s.passwordProtection());
    passwordValue_->setText(s.passwordEnabled());
    hostTitle_->setText(s.host());
    hostChip_->setText(s.host());
    participantsTitle_->setText(s.participants());
    recordingsTitle_->setText(s.recordingHistory());
    noRecordings_->setText(QStringLiteral("ⓘ ") + s.noRecordings());
    liveBadge_->setText(t("detailLive.badge"));
    copyPush_->setText(s.copy());
    stopStream_->setText(t("detailLive.stop"));
    watch_->setText(t("detailLive.watch"));
    webFallback_->setText(t("detailLive.webFallback"));
    liveNotStarted_->setText(t("detailLive.notStarted"));
    participantsShown_ = false;
    render();
    renderRecordings();
}

void MeetingDetailPage::render()
{
    const shell::AppStrings s = shell::S(this);
    const qint64 now = nowMs();
    const MeetingStatus current = status();
    switch (current) {
    case MeetingStatus::ongoing:
        statusIcon_->setText(QStringLiteral("●"));
        statusIcon_->setStyleSheet(palette::sheet(QStringLiteral("color: @success; font-size: 14px;")));
        statusText_->setText(
            s.ongoing() + QStringLiteral(" · ") + MeetingTimeTexts::elapsed(s, _meeting.secondsSinceStart(now)));
        break;
    case MeetingStatus::ended:
        statusIcon_->setText(QStringLiteral("✓"));
        statusIcon_->setStyleSheet(palette::sheet(QStringLiteral("color: @grey60; font-size: 14px;")));
        statusText_->setText(s.ended());
        break;
    case MeetingStatus::upcoming:
        statusIcon_->setText(QStringLiteral("◷"));
        statusIcon_->setStyleSheet(palette::sheet(QStringLiteral("color: @accent; font-size: 14px;")));
        statusText_->setText(
            s.upcoming() + QStringLiteral(" · ") + MeetingTimeTexts::countdown(s, _meeting.secondsUntilStart(now)));
        break;
    }
    name_->setText(_meeting.name.value_or(s.unnamed()));
    const QString description = _meeting.description.value_or(QString());
    description_->setText(description);
    description_->setVisible(!description.isEmpty());

    const PrimaryAction action = MeetingDetailRules::primaryAction(current, _meeting.isVoiceRoom(), isHost(), s);
    endedBox_->setVisible(action.endedBox);
    primary_->setVisible(!action.endedBox);
    endedBox_->setText(action.text);
    const QString icon = action.cameraIcon ? QStringLiteral("▶ ")
        : action.microphoneIcon            ? QStringLiteral("🎙 ")
                                           : QString();
    primary_->setText(icon + action.text);
    primary_->setProperty("tone", int(action.tone));
    primary_->setStyleSheet(toneSheet(action.tone));

    const QString id = _meeting.meetingId.value_or(QString());
    idValue_->setText(id.isEmpty() ? QStringLiteral("--") : id);
    const QString start = MeetingTimeTexts::startTime(s, _meeting.startTime, now);
    startValue_->setText(start.isEmpty() ? QStringLiteral("--") : start);
    durationValue_->setText(MeetingDetailRules::formatDuration(_meeting.duration, s));
    passwordRow_->setVisible(_meeting.requirePassword);

    hostName_->setText(_meeting.hostName.value_or(s.unknown()));
    const QString hostAvatar
        = _meeting.hostAvatar.value_or(QString()) + QLatin1Char('\n') + _meeting.hostName.value_or(QString());
    if (hostAvatar != hostAvatarShown_) {
        hostAvatarShown_ = hostAvatar;
        QWidget* shown = avatar(QStringLiteral("meetingDetail.hostAvatar"), _meeting.hostAvatar.value_or(QString()),
            _meeting.hostName, hostAvatar_->parentWidget());
        // The layout hands back the old avatar's item, which is ours to free.
        delete hostRow_->replaceWidget(hostAvatar_, shown);
        delete hostAvatar_;
        hostAvatar_ = shown;
    }
    renderParticipants();
    renderLiveSection();

    delete_->setVisible(isHost());
    delete_->setEnabled(!deleting_);
    delete_->setText(
        deleting_ ? QStringLiteral("◌ ") + s.deletingMeeting() : QStringLiteral("🗑 ") + s.deleteMeeting());
}

void MeetingDetailPage::renderParticipants()
{
    const shell::AppStrings s = shell::S(this);
    participantCount_->setText(QString::number(_meeting.participants.size()));
    bool same = participantsShown_ && shownParticipants_.size() == _meeting.participants.size();
    for (int i = 0; same && i < shownParticipants_.size(); ++i) {
        const voiceroom::Participant& a = shownParticipants_.at(i);
        const voiceroom::Participant& b = _meeting.participants.at(i);
        same = a.nickname == b.nickname && a.avatar == b.avatar && a.isHost == b.isHost;
    }
    if (same)
        return;
    shownParticipants_ = _meeting.participants;
    participantsShown_ = true;
    const bool empty = _meeting.participants.isEmpty();
    noParticipants_->setText(QStringLiteral("👥 ") + s.noParticipants());
    noParticipants_->setVisible(empty);
    participantList_->setVisible(!empty);
    QList<ParticipantRow> rows;
    for (const voiceroom::Participant& p : _meeting.participants) {
        const QString address = p.avatar.value_or(QString());
        const bool picture = address.startsWith(QLatin1String("http"));
        rows.append({ p.nickname && !p.nickname->isEmpty() ? *p.nickname : s.unknown(), picture ? address : QString(),
            MeetingDetailRules::avatarLetter(p.nickname), p.isHost ? s.host() : QString() });
    }
    static_cast<ParticipantModel*>(participantList_->model())->setRows(std::move(rows));
}

void MeetingDetailPage::renderLiveSection()
{
    const bool shown = MeetingDetailRules::showsLiveSection(_meeting, status());
    liveSection_->setVisible(shown);
    if (!shown)
        return;
    const bool streaming = _meeting.isStreaming();
    const bool hls = _meeting.hlsStreamUrl && !_meeting.hlsStreamUrl->isEmpty();
    const bool webinar = _meeting.isWebinar();
    const bool host = isHost();
    const QColor dot = streaming ? palette::red55 : palette::grey60;
    if (liveDotSet_)
        liveDot_->setColour(dot);
    else
        liveDot_->jumpTo(dot);
    liveDotSet_ = true;
    liveTitle_->setText(streaming ? t("detailLive.titleLive") : t("detailLive.title"));
    liveTitle_->setStyleSheet(
        palette::sheet(streaming ? QStringLiteral("color: @red55; font-size: 15px; font-weight: 600;")
                                 : QStringLiteral("color: @text; font-size: 15px; font-weight: 600;")));
    liveBadge_->setVisible(streaming);

    startStream_->setVisible(host && !streaming);
    startStream_->setEnabled(!starting_);
    startStream_->setText(
        starting_ ? QStringLiteral("◌ ") + t("detailLive.starting") : QStringLiteral("◉ ") + t("detailLive.start"));
    stopStream_->setVisible(host && streaming);
    stopStream_->setEnabled(!stopping_);
    stopStream_->setText(
        stopping_ ? QStringLiteral("◌ ") + t("detailLive.stopping") : QStringLiteral("■ ") + t("detailLive.stop"));
    const bool pushUrl = streamInfo_ && streamInfo_->rtmpPushUrl;
    copyPush_->setVisible(host && pushUrl);
    pushBox_->setVisible(host && streamInfo_.has_value());
    pushLabel_->setText(pushUrl ? t("detailLive.pushLabel") : t("detailLive.serverPushLabel"));
    pushText_->setText(pushUrl ? *streamInfo_->rtmpPushUrl : t("detailLive.serverPushText"));
    pushText_->setStyleSheet(
        palette::sheet(pushUrl ? QStringLiteral("color: @text; font-size: 12px; font-family: monospace;")
                               : QStringLiteral("color: @text; font-size: 12px;")));

    const bool viewer = !host && streaming;
    watch_->setVisible(viewer && !webinar && hls);
    observer_->setVisible(viewer);
    observer_->setText(QStringLiteral("👁 ") + t("detailLive.observer"));
    observer_->setStyleSheet(actionSheet(webinar ? ButtonLook::red : ButtonLook::outlined));
    webFallback_->setVisible(viewer && webinar && hls);
    liveNotStarted_->setVisible(!host && !streaming);
}

void MeetingDetailPage::renderRecordings()
{
    const shell::AppStrings s = shell::S(this);
    recordingsLoadingLabel_->setVisible(recordingsLoading_);
    noRecordings_->setVisible(!recordingsLoading_ && !recordingsFailed_ && recordings_.isEmpty());
    recordingsFailedView_->setVisible(!recordingsLoading_ && recordingsFailed_);
    recordingList_->setVisible(!recordingsLoading_ && !recordings_.isEmpty());
    QList<RecordingRow> rows;
    for (int i = 0; i < recordings_.size(); ++i)
        rows.append({ MeetingDetailRules::recordingTitle(i, s), recordings_.at(i).formattedTime() });
    static_cast<RecordingModel*>(recordingList_->model())->setRows(std::move(rows));
}

void MeetingDetailPage::openRecording(int position)
{
    if (position < 0 || position >= recordings_.size())
        return;
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(this);
    if (!navigator)
        return;
    const QString title = MeetingDetailRules::recordingTitle(position, shell::S(this));
    auto* page = engine_.run([&] { return new VideoPlayerPage(recordings_.at(position).recordingUrl, title); });
    engine_.attach(page);
    navigator->push(page);
}

QCoro::Task<void> MeetingDetailPage::_refreshMeetingDetail()
{
    const QString id = _meeting.meetingId.value_or(QString());
    if (id.isEmpty())
        co_return;
    QPointer<MeetingDetailPage> self(this);
    std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    const voiceroom::MeetingFetchResult result = co_await api->fetchMeetingDetail(id);
    if (!self)
        co_return;
    if (result.data) {
        _meeting = *result.data;
        render();
    }
}

QCoro::Task<void> MeetingDetailPage::_loadRecordings()
{
    const QString roomId = _meeting.roomId.value_or(QString());
    if (roomId.isEmpty())
        co_return;
    QPointer<MeetingDetailPage> self(this);
    std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    recordingsLoading_ = true;
    renderRecordings();
    std::optional<QList<voiceroom::RecordingItem>> items = co_await api->fetchRecordings(roomId);
    if (!self)
        co_return;
    if (items) {
        recordings_ = std::move(*items);
        recordingsFailed_ = false;
    } else if (!recordings_.isEmpty()) {
        // The recordings shown stay: they are older, not wrong.
        notify(shell::S(this).loadFailed());
    } else {
        recordingsFailed_ = true;
    }
    recordingsLoading_ = false;
    renderRecordings();
}

void MeetingDetailPage::_shareMeeting()
{
    QGuiApplication::clipboard()->setText(MeetingDetailRules::shareText(_meeting, nowMs(), shell::S(this)));
    notify(shell::S(this).meetingInfoCopied());
}

void MeetingDetailPage::_copyMeetingId()
{
    const QString id = MeetingDetailRules::copyId(_meeting);
    if (id.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(id);
    notify(shell::S(this).meetingIdCopied());
}

QCoro::Task<void> MeetingDetailPage::_showDeleteConfirm()
{
    QPointer<MeetingDetailPage> self(this);
    const shell::AppStrings s = shell::S(this);
    const QString text
        = s.deleteMeetingConfirm(_meeting.name.value_or(QString())) + QLatin1Char('\n') + s.deleteMeetingDesc();
    const QVariant answer = co_await companions::CompanionDialog::show(this,
        QStringLiteral("meetingDetail.deleteDialog"), s.deleteMeeting(), text, nullptr, { s.cancel(), s.delete_() }, 1);
    if (!self)
        co_return;
    if (answer.isValid() && answer.toInt() == 1)
        _doDeleteMeeting();
}

QCoro::Task<void> MeetingDetailPage::_doDeleteMeeting()
{
    const QString id = _meeting.meetingId.value_or(QString());
    if (id.isEmpty() || deleting_)
        co_return;
    QPointer<MeetingDetailPage> self(this);
    std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    deleting_ = true;
    render();
    const bool deleted = co_await api->deleteMeeting(id, userId_);
    if (!self)
        co_return;
    if (deleted) {
        notify(shell::S(this).meetingEndedAndDeleted());
        kit::CustomPop::pop(this, true);
        co_return;
    }
    notify(shell::S(this).deleteFailed());
    deleting_ = false;
    render();
}

} // namespace meeting
