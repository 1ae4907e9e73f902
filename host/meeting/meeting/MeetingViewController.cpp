#include "meeting/meeting/MeetingViewController.h"

#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/meeting/MeetingAPIManager.h"
#include "meeting/meeting/MeetingLabels.h"
#include "meeting/meeting/MeetingListModel.h"
#include "meeting/meeting/MeetingListTexts.h"
#include "meeting/meeting/MeetingRowDelegate.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using MeetingLabels::plainLabel;
using MeetingListTexts::text;

namespace {
const QString kTag = QStringLiteral("[MeetingViewController] ");
constexpr int kPullDistance = 60;
const QColor kPageColor(hostpalette::coolGrey97C);
const QColor kTitleColor(hostpalette::text);
const QColor kHintColor(hostpalette::coolGrey57);

enum class Glyph { Video, Calendar, PersonPlus, ChevronLeft, Plus };

// The few icons of the screen, drawn rather than shipped.
void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, box.width() / 11.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF o = box.topLeft();
    switch (glyph) {
    case Glyph::Video: {
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(o.x() + w * 0.12, o.y() + h * 0.28, w * 0.5, h * 0.44), w * 0.08, w * 0.08);
        QPolygonF lens { QPointF(o.x() + w * 0.66, o.y() + h * 0.5), QPointF(o.x() + w * 0.88, o.y() + h * 0.32),
            QPointF(o.x() + w * 0.88, o.y() + h * 0.68) };
        p.drawPolygon(lens);
        break;
    }
    case Glyph::Calendar:
        p.drawRoundedRect(QRectF(o.x() + w * 0.18, o.y() + h * 0.24, w * 0.64, h * 0.58), w * 0.08, w * 0.08);
        p.drawLine(QPointF(o.x() + w * 0.18, o.y() + h * 0.42), QPointF(o.x() + w * 0.82, o.y() + h * 0.42));
        p.drawLine(QPointF(o.x() + w * 0.36, o.y() + h * 0.16), QPointF(o.x() + w * 0.36, o.y() + h * 0.3));
        p.drawLine(QPointF(o.x() + w * 0.64, o.y() + h * 0.16), QPointF(o.x() + w * 0.64, o.y() + h * 0.3));
        break;
    case Glyph::PersonPlus:
        p.drawEllipse(QRectF(o.x() + w * 0.2, o.y() + h * 0.18, w * 0.28, h * 0.28));
        p.drawArc(QRectF(o.x() + w * 0.1, o.y() + h * 0.52, w * 0.48, h * 0.44), 0, 180 * 16);
        p.drawLine(QPointF(o.x() + w * 0.72, o.y() + h * 0.34), QPointF(o.x() + w * 0.72, o.y() + h * 0.62));
        p.drawLine(QPointF(o.x() + w * 0.58, o.y() + h * 0.48), QPointF(o.x() + w * 0.86, o.y() + h * 0.48));
        break;
    case Glyph::ChevronLeft:
        p.drawPolyline(QPolygonF { QPointF(o.x() + w * 0.62, o.y() + h * 0.2),
            QPointF(o.x() + w * 0.32, o.y() + h * 0.5), QPointF(o.x() + w * 0.62, o.y() + h * 0.8) });
        break;
    case Glyph::Plus:
        p.drawLine(QPointF(o.x() + w * 0.5, o.y() + h * 0.2), QPointF(o.x() + w * 0.5, o.y() + h * 0.8));
        p.drawLine(QPointF(o.x() + w * 0.2, o.y() + h * 0.5), QPointF(o.x() + w * 0.8, o.y() + h * 0.5));
        break;
    }
    p.restore();
}

QIcon glyphIcon(Glyph glyph, const QColor& colour, int size = 24)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawGlyph(p, glyph, QRectF(0, 0, size, size), colour);
    return QIcon(pixmap);
}

// A coloured circle with a white glyph, the quick actions' icons.
QIcon circleIcon(Glyph glyph, const QColor& fill, int size = 48)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0, 0, size, size));
    drawGlyph(p, glyph, QRectF(size * 0.22, size * 0.22, size * 0.56, size * 0.56), hostpalette::white);
    return QIcon(pixmap);
}

void fillRounded(QWidget* widget, const QColor& colour)
{
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 14px;").arg(colour.name()));
}
} // namespace

MeetingViewController::MeetingViewController(QObject* parent)
    : CommonViewController(parent)
{
    setTitle(text("screenTitle"));
    setHidesBottomBarWhenPushed(true);
}

MeetingViewController::~MeetingViewController()
{
    MeetingAPIManager::sharedInstance().removeListener(this);
}

QWidget* MeetingViewController::loadView()
{
    auto* root = new QWidget;
    fillBackground(root, kPageColor);
    return root;
}

void MeetingViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    ongoingMeetings_.clear();
    upcomingMeetings_.clear();
    MeetingAPIManager::sharedInstance().addListener(this);
    setupUI();
    loadMeetings();
}

void MeetingViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    applyNavigationBarAppearance();
    loadMeetings();
}

void MeetingViewController::applyNavigationBarAppearance()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    NavigationBar::Appearance appearance;
    appearance.background = MeetingListModel::upcomingColor();
    appearance.tint = hostpalette::white;
    appearance.titleColor = hostpalette::white;
    QFont titleFont = nav->navigationBar()->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    appearance.titleFont = titleFont;
    appearance.shadow = Qt::transparent;
    nav->navigationBar()->setAppearance(appearance);
}

void MeetingViewController::setupUI()
{
    QPointer<MeetingViewController> self(this);
    setLeftBarButtonItem({ QString(), glyphIcon(Glyph::ChevronLeft, hostpalette::white), [self] {
                              if (self)
                                  self->backButtonTapped();
                          } });
    setRightBarButtonItem({ QString(), glyphIcon(Glyph::Plus, hostpalette::white), [self] {
                               if (self)
                                   self->addMeetingTapped();
                           } });

    auto* outer = new QVBoxLayout(view());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    refreshControl_ = new QProgressBar(view());
    refreshControl_->setObjectName(QStringLiteral("meeting.refreshControl"));
    refreshControl_->setRange(0, 0);
    refreshControl_->setTextVisible(false);
    refreshControl_->setFixedHeight(3);
    refreshControl_->hide();
    outer->addWidget(refreshControl_);

    scrollView_ = new QScrollArea(view());
    scrollView_->setObjectName(QStringLiteral("meeting.scrollView"));
    scrollView_->setWidgetResizable(true);
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scrollView_);

    auto* content = new QWidget;
    fillBackground(content, kPageColor);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 24);
    column->setSpacing(16);
    quickActionsCard_ = makeQuickActionsCard(content);
    column->addWidget(quickActionsCard_);
    ongoingSection_ = makeSection(content, true);
    column->addWidget(ongoingSection_);
    upcomingSection_ = makeSection(content, false);
    column->addWidget(upcomingSection_);
    emptyView_ = makeEmptyView(content);
    column->addWidget(emptyView_);
    column->addStretch(1);
    scrollView_->setWidget(content);

    // A drag down from the top refreshes; a tap on the page ends editing.
    scrollView_->viewport()->installEventFilter(this);
    content->installEventFilter(this);
    updateMeetingViews();
}

QWidget* MeetingViewController::makeQuickActionsCard(QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->setContentsMargins(16, 0, 16, 0);
    auto* card = new QWidget(holder);
    card->setObjectName(QStringLiteral("meeting.quickActionsCard"));
    fillRounded(card, hostpalette::white);
    holderRow->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(8, 16, 8, 14);
    row->setSpacing(0);

    struct Action {
        const char* name;
        const char* textKey;
        Glyph glyph;
        QColor colour;
        void (MeetingViewController::*tap)();
    };
    const Action actions[] = {
        { "meeting.quickMeeting", "quickMeeting", Glyph::Video, hostpalette::orange50,
            &MeetingViewController::quickMeetingTapped },
        { "meeting.scheduleMeeting", "scheduleMeeting", Glyph::Calendar, MeetingListModel::upcomingColor(),
            &MeetingViewController::scheduleMeetingTapped },
        { "meeting.joinMeeting", "joinMeeting", Glyph::PersonPlus, hostpalette::green49,
            &MeetingViewController::joinMeetingTapped },
    };
    for (const Action& a : actions) {
        auto* button = new QToolButton(card);
        button->setObjectName(QString::fromLatin1(a.name));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(circleIcon(a.glyph, a.colour));
        button->setIconSize(QSize(48, 48));
        button->setText(text(a.textKey));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; color: %1; font-size: 13px; }")
                .arg(kTitleColor.name()));
        const auto tap = a.tap;
        connect(button, &QToolButton::clicked, this, [this, tap] { (this->*tap)(); });
        row->addWidget(button, 1);
    }
    return holder;
}

QWidget* MeetingViewController::makeSection(QWidget* parent, bool ongoing)
{
    const QColor accent = ongoing ? MeetingListModel::ongoingColor() : MeetingListModel::upcomingColor();
    auto* section = new QWidget(parent);
    section->setObjectName(
        ongoing ? QStringLiteral("meeting.ongoingSection") : QStringLiteral("meeting.upcomingSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(16, 0, 16, 0);
    titleRow->setSpacing(8);
    auto* bar = new QWidget(section);
    bar->setFixedSize(4, 16);
    fillBackground(bar, accent);
    titleRow->addWidget(bar);
    titleRow->addWidget(
        plainLabel(text(ongoing ? "sectionOngoing" : "sectionUpcoming"), 17, kTitleColor, true, section));
    if (ongoing) {
        // A live dot that pulses without end.
        auto* dot = new QWidget(section);
        dot->setFixedSize(8, 8);
        dot->setAttribute(Qt::WA_StyledBackground);
        dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 4px;").arg(accent.name()));
        auto* opacity = new QGraphicsOpacityEffect(dot);
        dot->setGraphicsEffect(opacity);
        auto* pulse = new QPropertyAnimation(opacity, "opacity", dot);
        pulse->setDuration(1600);
        pulse->setKeyValueAt(0, 1.0);
        pulse->setKeyValueAt(0.5, 0.3);
        pulse->setKeyValueAt(1, 1.0);
        pulse->setLoopCount(-1);
        pulse->start();
        titleRow->addWidget(dot);
    }
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    auto* model = new MeetingListModel(ongoing, this);
    if (!rowDelegate_)
        rowDelegate_ = new MeetingRowDelegate(this);
    auto* table = new QListView(section);
    table->setObjectName(ongoing ? QStringLiteral("meeting.ongoingTable") : QStringLiteral("meeting.upcomingTable"));
    table->setProperty("tag", ongoing ? 1 : 2);
    table->setModel(model);
    table->setItemDelegate(rowDelegate_);
    table->setUniformItemSizes(true);
    table->setFrameShape(QFrame::NoFrame);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->viewport()->setAutoFillBackground(false);
    table->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    table->setFixedHeight(0);
    // The view reports the click before any delegate sees the release, so the
    // tap's place decides: the join button joins, the rest of the card opens
    // the details.
    table->viewport()->installEventFilter(this);
    connect(table, &QListView::clicked, this, [this, table, model](const QModelIndex& index) {
        const auto meeting = model->meetingAt(index.row());
        if (!meeting)
            return;
        if (MeetingRowDelegate::joinButtonRect(table->visualRect(index)).contains(lastTapPosition_))
            joinMeetingButtonTapped(meeting->roomId());
        else
            showMeetingDetailAlert(meeting);
    });
    column->addWidget(table);
    section->hide();

    if (ongoing) {
        ongoingModel_ = model;
        ongoingTableView_ = table;
    } else {
        upcomingModel_ = model;
        upcomingTableView_ = table;
    }
    return section;
}

QWidget* MeetingViewController::makeEmptyView(QWidget* parent)
{
    auto* empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("meeting.emptyView"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(32, 40, 32, 16);
    column->setSpacing(10);
    auto* icon = new QLabel(empty);
    icon->setPixmap(circleIcon(Glyph::Video, hostpalette::coolGrey79B, 72).pixmap(72, 72));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    emptyTitleLabel_ = plainLabel(QString(), 16, kTitleColor, true, empty);
    emptyTitleLabel_->setObjectName(QStringLiteral("meeting.emptyTitle"));
    emptyTitleLabel_->setAlignment(Qt::AlignCenter);
    column->addWidget(emptyTitleLabel_);
    emptyHintLabel_ = plainLabel(QString(), 13, kHintColor, false, empty);
    emptyHintLabel_->setObjectName(QStringLiteral("meeting.emptyHint"));
    emptyHintLabel_->setAlignment(Qt::AlignCenter);
    emptyHintLabel_->setWordWrap(true);
    column->addWidget(emptyHintLabel_);
    return empty;
}

void MeetingViewController::setEmptyState(MeetingEmptyState state)
{
    emptyState_ = state;
    if (!emptyView_)
        return;
    const MeetingEmptyArea area = MeetingListLogic::emptyArea(state);
    emptyView_->setVisible(area.visible);
    emptyTitleLabel_->setText(area.title);
    emptyHintLabel_->setText(area.hint);
}

void MeetingViewController::loadMeetings()
{
    setEmptyState(MeetingEmptyState::Loading);
    QPointer<MeetingViewController> self(this);
    MeetingAPIManager::sharedInstance().fetchMeetingsFromServerWithCompletion(localUserId(),
        [self](const std::optional<MeetingAPIManager::MeetingList>&, const MeetingAPIManager::Error& error) {
            if (!self)
                return;
            self->endRefreshing();
            if (error) {
                Log::warn(kTag + QStringLiteral("Failed to load meetings: %1").arg(error->localizedDescription));
                if (const auto state = MeetingListLogic::afterLoadError(error))
                    self->setEmptyState(*state);
                return;
            }
            self->rebuild();
        });
}

void MeetingViewController::refreshMeetings()
{
    if (refreshControl_)
        refreshControl_->show();
    loadMeetings();
}

void MeetingViewController::endRefreshing()
{
    if (refreshControl_)
        refreshControl_->hide();
}

void MeetingViewController::onMeetingListChanged()
{
    rebuild();
}

void MeetingViewController::rebuild()
{
    const MeetingAPIManager& api = MeetingAPIManager::sharedInstance();
    ongoingMeetings_ = api.getOngoingMeetings();
    upcomingMeetings_ = api.getUpcomingMeetings();
    updateMeetingViews();
}

void MeetingViewController::updateMeetingViews()
{
    if (!ongoingModel_)
        return;
    ongoingModel_->setMeetings(ongoingMeetings_);
    upcomingModel_->setMeetings(upcomingMeetings_);
    ongoingSection_->setVisible(!ongoingMeetings_.isEmpty());
    upcomingSection_->setVisible(!upcomingMeetings_.isEmpty());
    ongoingTableView_->setFixedHeight(int(ongoingMeetings_.size()) * MeetingListLogic::kRowHeight);
    upcomingTableView_->setFixedHeight(int(upcomingMeetings_.size()) * MeetingListLogic::kRowHeight);
    const bool any = !ongoingMeetings_.isEmpty() || !upcomingMeetings_.isEmpty();
    setEmptyState(MeetingListLogic::afterRebuild(any));
    if (QWidget* content = scrollView_->widget())
        content->adjustSize();
}

void MeetingViewController::backButtonTapped()
{
    doBack(true);
}

void MeetingViewController::addMeetingTapped()
{
    MeetingHelper::showCreateMeetingDialog(this);
}

void MeetingViewController::quickMeetingTapped()
{
    MeetingHelper::startQuickMeeting(this);
}

void MeetingViewController::scheduleMeetingTapped()
{
    showScheduleMeetingDialog();
}

void MeetingViewController::joinMeetingTapped()
{
    MeetingHelper::showJoinMeetingDialog(this);
}

void MeetingViewController::joinMeetingButtonTapped(const QString& roomId)
{
    if (roomId.isEmpty())
        return;
    MeetingHelper::joinMeeting(this, roomId);
}

void MeetingViewController::showScheduleMeetingDialog()
{
    auto* alert = new AlertController(text("scheduleMeeting"), text("scheduleMessage"));
    QLineEdit* topic = alert->addTextField([](QLineEdit* f) { f->setPlaceholderText(text("fieldTopic")); });
    QLineEdit* description = alert->addTextField([](QLineEdit* f) { f->setPlaceholderText(text("fieldDescription")); });
    QLineEdit* duration = alert->addTextField([](QLineEdit* f) {
        f->setPlaceholderText(text("fieldDuration"));
        f->setInputMethodHints(Qt::ImhDigitsOnly);
        f->setText(QStringLiteral("60"));
    });
    QPointer<MeetingViewController> self(this);
    QPointer<QLineEdit> topicField(topic), descriptionField(description), durationField(duration);
    auto read = [topicField, descriptionField, durationField] {
        struct Fields {
            QString name, description;
            int duration;
        };
        return Fields { MeetingListLogic::meetingNameFromTopic(topicField ? topicField->text() : QString()),
            descriptionField ? descriptionField->text() : QString(),
            MeetingListLogic::parseDuration(durationField ? durationField->text() : QString()) };
    };
    alert->addAction({ text("cancel"), AlertAction::Style::Cancel, nullptr });
    alert->addAction({ text("createNow"), AlertAction::Style::Default, [self, read] {
                          const auto f = read();
                          if (self)
                              self->createScheduledMeetingWithName(f.name, f.description, f.duration, true);
                      } });
    alert->addAction({ text("pickTime"), AlertAction::Style::Default, [self, read] {
                          const auto f = read();
                          if (self)
                              self->showDatePickerForMeetingName(f.name, f.description, f.duration);
                      } });
    presentViewController(alert, true);
}

void MeetingViewController::showDatePickerForMeetingName(const QString& name, const QString& description, int duration)
{
    const QDateTime now = Clock::current().now();
    auto* picker = new QWidget;
    picker->setFixedSize(270, 200);
    auto* column = new QVBoxLayout(picker);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(4);
    auto* calendar = new QCalendarWidget(picker);
    calendar->setObjectName(QStringLiteral("meeting.datePicker.calendar"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(MeetingListLogic::earliestStart(now).toLocalTime().date());
    calendar->setMaximumDate(MeetingListLogic::latestStart(now).toLocalTime().date());
    calendar->setSelectedDate(now.toLocalTime().date());
    column->addWidget(calendar, 1);
    auto* time = new QTimeEdit(now.toLocalTime().time(), picker);
    time->setObjectName(QStringLiteral("meeting.datePicker.time"));
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    column->addWidget(time);

    auto* alert = new AlertController(text("datePickerTitle"), QString());
    alert->setAccessoryView(picker);
    QPointer<MeetingViewController> self(this);
    QPointer<QCalendarWidget> calendarGuard(calendar);
    QPointer<QTimeEdit> timeGuard(time);
    alert->addAction({ text("datePickerCancel"), AlertAction::Style::Cancel, nullptr });
    alert->addAction({ text("datePickerOk"), AlertAction::Style::Default,
        [self, calendarGuard, timeGuard, name, description, duration] {
            if (!self || !calendarGuard || !timeGuard)
                return;
            const QDateTime picked(calendarGuard->selectedDate(), timeGuard->time());
            const QDateTime start = MeetingListLogic::clampStart(picked, Clock::current().now());
            self->createScheduledMeetingWithName(name, description, duration, start.toMSecsSinceEpoch());
        } });
    presentViewController(alert, true);
}

void MeetingViewController::createScheduledMeetingWithName(
    const QString& name, const QString& description, int duration, bool startNow)
{
    Q_UNUSED(startNow) // the only caller starts now
    createScheduledMeetingWithName(name, description, duration, Clock::current().nowMs());
}

void MeetingViewController::createScheduledMeetingWithName(
    const QString& name, const QString& description, int duration, qint64 startTime)
{
    const MeetingHostIdentity host = MeetingListLogic::hostIdentity(IMClientManager::sharedInstance().localUserInfo());
    std::optional<QString> avatar;
    const QString avatarUrl = AvatarHelper::getUserAvatarDownloadURL(host.hostId);
    if (avatarUrl.isEmpty())
        Log::warn(
            kTag + QStringLiteral("Failed to get avatar: %1").arg(QStringLiteral("no avatar address for the user")));
    else
        avatar = avatarUrl;

    QPointer<AlertController> progress = new AlertController(QString(), text("creatingProgress"));
    presentViewController(progress, true);

    QPointer<MeetingViewController> self(this);
    MeetingAPIManager::sharedInstance().createMeetingWithName(name, description, startTime, duration, false,
        std::nullopt, host.hostId, host.hostName, avatar,
        [self, progress](const std::shared_ptr<MeetingInfo>& meeting, const MeetingAPIManager::Error& error) {
            auto showOutcome = [self, meeting, error] {
                if (!self)
                    return;
                if (error) {
                    self->showMessageAlert(text("createFailedTitle"), error->localizedDescription);
                    return;
                }
                if (!meeting)
                    return;
                auto* created = new AlertController(text("createdTitle"), MeetingListLogic::createdMessage(*meeting));
                const QString roomId = meeting->roomId();
                created->addAction({ text("joinNow"), AlertAction::Style::Default, [self, roomId] {
                                        if (self)
                                            MeetingHelper::joinMeeting(self, roomId);
                                    } });
                created->addAction({ text("joinLater"), AlertAction::Style::Cancel, [self] {
                                        if (self)
                                            self->loadMeetings();
                                    } });
                self->presentViewController(created, true);
            };
            if (progress && progress->presentingViewController())
                progress->dismissViewController(true, showOutcome);
            else
                showOutcome();
        });
}

void MeetingViewController::showMeetingDetailAlert(const std::shared_ptr<MeetingInfo>& meeting)
{
    if (!meeting)
        return;
    auto* alert
        = new AlertController(MeetingListLogic::detailTitle(*meeting), MeetingListLogic::detailMessage(*meeting));
    QPointer<MeetingViewController> self(this);
    const QString roomId = meeting->roomId();
    alert->addAction({ text("detailJoin"), AlertAction::Style::Default, [self, roomId] {
                          if (self)
                              MeetingHelper::joinMeeting(self, roomId);
                      } });
    if (MeetingListLogic::canDelete(*meeting, localUserId())) {
        alert->addAction({ text("detailDelete"), AlertAction::Style::Destructive, [self, meeting] {
                              if (self)
                                  self->deleteMeeting(meeting);
                          } });
    }
    alert->addAction({ text("detailClose"), AlertAction::Style::Cancel, nullptr });
    presentViewController(alert, true);
}

void MeetingViewController::deleteMeeting(const std::shared_ptr<MeetingInfo>& meeting)
{
    if (!meeting)
        return;
    auto* confirm = new AlertController(text("deleteConfirmTitle"), text("deleteConfirmMessage"));
    QPointer<MeetingViewController> self(this);
    confirm->addAction({ text("deleteCancel"), AlertAction::Style::Cancel, nullptr });
    confirm->addAction({ text("deleteConfirm"), AlertAction::Style::Destructive, [self, meeting] {
                            MeetingAPIManager::sharedInstance().deleteMeetingWithId(meeting->meetingId(),
                                meeting->hostId(), [self](bool success, const MeetingAPIManager::Error& error) {
                                    if (!self)
                                        return;
                                    if (success)
                                        self->loadMeetings();
                                    else
                                        self->showMessageAlert(
                                            text("deleteFailedTitle"), error ? error->localizedDescription : QString());
                                });
                        } });
    presentViewController(confirm, true);
}

void MeetingViewController::showMessageAlert(const QString& title, const QString& message)
{
    auto* alert = new AlertController(title, message);
    alert->addAction({ text("ok"), AlertAction::Style::Default, nullptr });
    presentViewController(alert, true);
}

QString MeetingViewController::localUserId() const
{
    const auto user = IMClientManager::sharedInstance().localUserInfo();
    return user ? user->user_uid() : QString();
}

bool MeetingViewController::eventFilter(QObject* watched, QEvent* event)
{
    if ((ongoingTableView_ && watched == ongoingTableView_->viewport())
        || (upcomingTableView_ && watched == upcomingTableView_->viewport())) {
        if (event->type() == QEvent::MouseButtonRelease)
            lastTapPosition_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    }
    if (scrollView_ && watched == scrollView_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && scrollView_->verticalScrollBar()->value() == 0) {
            pullStartY_ = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        } else if (event->type() == QEvent::MouseButtonRelease && pullStartY_) {
            const int pulled = static_cast<QMouseEvent*>(event)->position().toPoint().y() - *pullStartY_;
            pullStartY_.reset();
            if (pulled >= kPullDistance)
                refreshMeetings();
        }
    }
    if (scrollView_ && watched == scrollView_->widget() && event->type() == QEvent::MouseButtonPress) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }
    return CommonViewController::eventFilter(watched, event);
}
