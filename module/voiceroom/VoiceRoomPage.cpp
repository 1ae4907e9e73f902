#include "VoiceRoomPage.h"

#include "VoiceRoomBottomBar.h"
#include "VoiceRoomGiftOverlay.h"
#include "VoiceRoomHeader.h"
#include "VoiceRoomHostPanels.h"
#include "VoiceRoomPageWidgets.h"
#include "VoiceRoomSeatGrid.h"
#include "VoiceRoomSeatTiles.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Wakeup.h"
#include "shell/AppStrings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QString str(const char* key)
{
    return shell::S().text(QLatin1String(key));
}

QColor accentColor(VoiceRoomDialog::Accent accent)
{
    switch (accent) {
    case VoiceRoomDialog::Accent::Pink:
        return palette::voiceRoom::pink;
    case VoiceRoomDialog::Accent::Red:
        return palette::voiceRoom::red;
    case VoiceRoomDialog::Accent::Blue:
        return palette::voiceRoom::indigo;
    case VoiceRoomDialog::Accent::Green:
        return palette::voiceRoom::green;
    }
    return palette::voiceRoom::pink;
}

QLabel* label(const QString& text, const QString& name, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

QString textStyle(const QColor& color, int size, bool bold = false)
{
    return QStringLiteral("color: %1; font-size: %2px;%3")
        .arg(color.name(QColor::HexArgb))
        .arg(size)
        .arg(bold ? QStringLiteral(" font-weight: 700;") : QString());
}

QPushButton* pillButton(
    const QString& text, const QString& name, const QColor& fill, const QColor& ink, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(42);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border-radius: 12px; border: none;"
                                    " font-size: 14px; font-weight: 600; padding: 0 12px; }")
            .arg(ink.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
    return b;
}

// Confirmations as an overlay card over the room.
class PagePrompter : public VoiceRoomPrompter {
public:
    explicit PagePrompter(QWidget* room)
        : room_(room)
    {
    }
    QCoro::Task<bool> confirm(VoiceRoomDialog dialog) override
    {
        if (!room_)
            co_return false;
        auto* overlay = new RoomOverlay(room_, false, QStringLiteral("roomDialog"));
        const QColor accent = accentColor(dialog.accent);
        QWidget* card = overlay->card();
        card->setStyleSheet(
            QStringLiteral("#roomDialog\\.card { background: %1; border-radius: 20px; border: 1px solid %2; }")
                .arg(palette::voiceRoom::seatEmpty.name(),
                    (dialog.destructive ? palette::voiceRoom::darkRed : palette::voiceRoom::indigo).name()));
        QVBoxLayout* body = overlay->body();
        if (dialog.kind == VoiceRoomDialog::Kind::Action) {
            auto* badge = label(dialog.icon, QStringLiteral("dialog.badge"),
                QStringLiteral("color: %1; background: %2; border-radius: 24px; font-size: 22px;")
                    .arg(accent.name(), withAlpha(accent, 0.18).name(QColor::HexArgb)),
                card);
            badge->setFixedSize(48, 48);
            badge->setAlignment(Qt::AlignCenter);
            body->addWidget(badge, 0, Qt::AlignHCenter);
        }
        body->addWidget(label(dialog.title, QStringLiteral("dialog.title"), textStyle(palette::white, 17, true), card));
        if (dialog.kind == VoiceRoomDialog::Kind::Action) {
            auto* chip = label(str(dialog.destructive ? "voiceroomPage.highImpact" : "voiceroomPage.aboutToStartAudio"),
                QStringLiteral("dialog.chip"), chipStyle(accent), card);
            chip->setWordWrap(false);
            body->addWidget(chip, 0, Qt::AlignLeft);
            body->addWidget(label(
                dialog.message, QStringLiteral("dialog.message"), textStyle(withAlpha(palette::white, 0.8), 13), card));
            if (!dialog.hint.isEmpty())
                body->addWidget(label(QStringLiteral("ⓘ ") + dialog.hint, QStringLiteral("dialog.hint"),
                    QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 8px; font-size: 12px;")
                        .arg(
                            palette::voiceRoom::greyBlue.name(), withAlpha(palette::white, 0.06).name(QColor::HexArgb)),
                    card));
        } else {
            auto* text = new QLabel(card);
            text->setObjectName(QStringLiteral("dialog.message"));
            text->setWordWrap(true);
            text->setTextFormat(Qt::RichText);
            text->setStyleSheet(textStyle(withAlpha(palette::white, 0.8), 13));
            text->setText(str("voiceroomPage.kickLead").toHtmlEscaped() + QStringLiteral("<b>")
                + dialog.message.toHtmlEscaped() + QStringLiteral("</b>")
                + str("voiceroomPage.kickTail").toHtmlEscaped() + QStringLiteral("<br><br>")
                + str("voiceroomPage.kickNote").toHtmlEscaped());
            body->addWidget(text);
        }
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        const QString cancelText
            = dialog.kind == VoiceRoomDialog::Kind::Kick ? str("voiceroomPage.cancel") : str("voiceroomPage.wait");
        auto* cancel = pillButton(
            cancelText, QStringLiteral("dialog.cancel"), withAlpha(palette::white, 0.08), palette::white, card);
        auto* ok = pillButton(dialog.confirmLabel, QStringLiteral("dialog.confirm"), accent, palette::white, card);
        buttons->addWidget(cancel);
        buttons->addWidget(ok);
        body->addLayout(buttons);
        QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->close(false); });
        QObject::connect(ok, &QPushButton::clicked, overlay, [overlay] { overlay->close(true); });
        overlay->place();
        // The overlay says closed(false) when it goes unanswered with the room, and
        // the wait ends then: a wait on its queued signal would be dropped with it.
        auto result = std::make_shared<bool>(false);
        QObject::connect(overlay, &RoomOverlay::closed, overlay, [result](bool answer) { *result = answer; });
        co_await untilSignal(overlay, &RoomOverlay::closed);
        co_return *result;
    }

private:
    QPointer<QWidget> room_;
};

} // namespace

VoiceRoomPage::VoiceRoomPage(Args args, std::shared_ptr<VoiceRoomNative> native, VoiceRoomAudience* audience,
    VoiceRoomPageHooks hooks, QWidget* parent)
    : QWidget(parent)
    , args_(std::move(args))
    , native_(std::move(native))
    , hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("VoiceRoomPage"));
    setFocusPolicy(Qt::StrongFocus);
    VoiceRoomPageState::Args stateArgs { args_.meeting, args_.userId, args_.nickname, args_.avatar, args_.apiBaseUrl,
        args_.authToken };
    state_ = new VoiceRoomPageState(std::move(stateArgs), native_.get(), audience, this);
    state_->setPrompter(std::make_shared<PagePrompter>(this));
    build();
    connect(state_, &VoiceRoomPageState::changed, this, &VoiceRoomPage::refresh);
    connect(state_, &VoiceRoomPageState::message, this, &VoiceRoomPage::showSnack);
    refresh();
    state_->start();
    // Back in the foreground: the room catches up (socket, snapshot, mute state).
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        if (appState == Qt::ApplicationActive)
            state_->onAppResumed();
    });
}

VoiceRoomPage::~VoiceRoomPage()
{
    // The overlays hold on to the state (the gift overlay to its gift controller). The state
    // is an earlier child of the page and would be deleted before them, so they go first.
    for (const QPointer<QWidget>& overlay : std::as_const(overlays_))
        delete overlay.data();
    state_->_hostMoreSheetRefresh = nullptr;
    state_->dispose();
}

void VoiceRoomPage::build()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#VoiceRoomPage { background: %1; }").arg(palette::voiceRoom::page.name()));
    if (hooks_.backgroundLayer)
        background_ = hooks_.backgroundLayer(*this, this);

    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("roomFrame"));
    auto* column = new QVBoxLayout(frame_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new VoiceRoomHeader(frame_);
    if (hooks_.musicIcon)
        header_->musicSlot()->addWidget(hooks_.musicIcon(*this, header_));
    column->addWidget(header_);
    body_ = new QWidget(frame_);
    body_->setObjectName(QStringLiteral("roomBody"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    loading_ = label(QStringLiteral("◌\n") + str("voiceroomPage.loading"), QStringLiteral("loadingView"),
        textStyle(palette::voiceRoom::pink, 14), body_);
    loading_->setAlignment(Qt::AlignCenter);
    bodyLayout->addWidget(loading_);
    loadFailed_ = kit::failedLoadView(body_, [self = QPointer<VoiceRoomPage>(this)] {
        if (!self)
            return;
        self->state_->_loading = true;
        self->refresh();
        self->state_->_loadSnapshot();
    });
    loadFailed_->setObjectName(QStringLiteral("roomLoadFailed"));
    loadFailed_->hide();
    bodyLayout->addWidget(loadFailed_);
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("roomScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea, #roomScrollContent { background: transparent; }"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("roomScrollContent"));
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 8, 16, 280);
    seats_ = new VoiceRoomSeatGrid(content);
    contentLayout->addWidget(seats_);
    contentLayout->addStretch(1);
    scroll_->setWidget(content);
    bodyLayout->addWidget(scroll_);
    column->addWidget(body_, 1);
    bottomBar_ = new VoiceRoomBottomBar(frame_);
    column->addWidget(bottomBar_);

    auto layer = [this](const VoiceRoomPageHooks::Layer& make) {
        if (make)
            overlays_.append(make(*this, this));
        else
            overlays_.append(nullptr);
    };
    layer(hooks_.chatOverlay);
    layer(hooks_.systemNotices);
    requests_ = new VoiceRoomHostRequests(this);
    requests_->hide();
    layer(hooks_.playerBar);
    layer(hooks_.chatComposer);

    stoppedCard_ = new QWidget(this);
    stoppedCard_->setObjectName(QStringLiteral("stoppedCard"));
    stoppedCard_->setAttribute(Qt::WA_StyledBackground);
    stoppedCard_->setStyleSheet(
        QStringLiteral("#stoppedCard { background: %1; }").arg(withAlpha(palette::black, 0.55).name(QColor::HexArgb)));
    auto* stoppedColumn = new QVBoxLayout(stoppedCard_);
    stoppedColumn->setContentsMargins(36, 0, 36, 0);
    auto* card = new QWidget(stoppedCard_);
    card->setObjectName(QStringLiteral("stoppedCard.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#stoppedCard\\.card { background: %1; border-radius: 20px; }")
            .arg(palette::voiceRoom::seatEmpty.name()));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 24, 20, 20);
    cardColumn->setSpacing(12);
    auto* pause = label(QStringLiteral("⏸"), QStringLiteral("stoppedCard.icon"),
        QStringLiteral("color: %1; background: %2; border-radius: 28px; font-size: 24px;")
            .arg(palette::voiceRoom::pink.name(), withAlpha(palette::voiceRoom::pink, 0.15).name(QColor::HexArgb)),
        card);
    pause->setFixedSize(56, 56);
    pause->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(pause, 0, Qt::AlignHCenter);
    auto* pausedTitle = label(str("voiceroomPage.pausedTitle"), QStringLiteral("stoppedCard.title"),
        textStyle(palette::white, 18, true), card);
    pausedTitle->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(pausedTitle);
    auto* pausedText = label(str("voiceroomPage.pausedMessage"), QStringLiteral("stoppedCard.message"),
        textStyle(withAlpha(palette::white, 0.75), 13), card);
    pausedText->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(pausedText);
    auto* waiting = label(QStringLiteral("◌ ") + str("voiceroomPage.pausedWaiting"),
        QStringLiteral("stoppedCard.waiting"), chipStyle(palette::voiceRoom::pink, 14), card);
    waiting->setWordWrap(false);
    cardColumn->addWidget(waiting, 0, Qt::AlignHCenter);
    auto* exitRoom = new QPushButton(QStringLiteral("⎋ ") + str("voiceroomPage.exitRoom"), card);
    exitRoom->setObjectName(QStringLiteral("exitRoomButton"));
    exitRoom->setMinimumHeight(42);
    exitRoom->setCursor(Qt::PointingHandCursor);
    exitRoom->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1;"
                                           " border-radius: 12px; font-size: 14px; }")
            .arg(palette::voiceRoom::red.name()));
    cardColumn->addWidget(exitRoom);
    stoppedColumn->addStretch(1);
    stoppedColumn->addWidget(card);
    stoppedColumn->addStretch(1);
    stoppedCard_->hide();

    if (hooks_.giftOverlay)
        overlays_.append(hooks_.giftOverlay(*this, this));
    else
        overlays_.append(new VoiceRoomGiftOverlay(&state_->giftOverlayController(), this));

    snack_ = new QLabel(this);
    snack_->setObjectName(QStringLiteral("snack"));
    snack_->setTextFormat(Qt::PlainText);
    snack_->setWordWrap(true);
    snack_->setAlignment(Qt::AlignCenter);
    snack_->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 10px 14px; font-size: 13px;")
            .arg(palette::white.name(), withAlpha(palette::voiceRoom::slate, 0.95).name(QColor::HexArgb)));
    snack_->hide();
    snackTimer_.setCallback([this] { snack_->hide(); });

    connect(header_, &VoiceRoomHeader::minimizeTapped, this, [this] { state_->_minimizeVoiceRoom(); });
    connect(header_, &VoiceRoomHeader::exitTapped, this, [this] { state_->_confirmAndExitVoiceRoom(); });
    connect(header_, &VoiceRoomHeader::listenersTapped, this, [this] {
        if (hooks_.openListeners)
            hooks_.openListeners(*this);
    });
    connect(header_, &VoiceRoomHeader::audioRetryTapped, this, [this] {
        state_->_audienceError = false;
        state_->_audienceBuffering = true;
        refresh();
    });
    connect(bottomBar_, &VoiceRoomBottomBar::micTapped, this, [this] { state_->_toggleMuteSelf(); });
    connect(bottomBar_, &VoiceRoomBottomBar::moreTapped, this, &VoiceRoomPage::showHostMoreSheet);
    connect(bottomBar_, &VoiceRoomBottomBar::leaveSeatTapped, this, [this] { state_->_leaveSeatTapped(); });
    connect(bottomBar_, &VoiceRoomBottomBar::cancelApplyTapped, this, [this] { state_->_cancelApply(); });
    connect(bottomBar_, &VoiceRoomBottomBar::chatTapped, this, [this] {
        if (hooks_.openChatComposer)
            hooks_.openChatComposer(*this);
    });
    connect(bottomBar_, &VoiceRoomBottomBar::giftTapped, this, [this] {
        if (hooks_.openGiftPanel)
            hooks_.openGiftPanel(*this);
    });
    connect(seats_, &VoiceRoomSeatGrid::tileTapped, this, [this](const SeatTile& tile) {
        switch (tile.tap) {
        case SeatTap::HostOptions:
            if (tile.seat)
                showHostSeatOptions(*tile.seat);
            break;
        case SeatTap::Apply:
            state_->_applyToSpeak();
            break;
        case SeatTap::CancelApply:
            state_->_cancelApply();
            break;
        case SeatTap::None:
            break;
        }
    });
    connect(requests_, &VoiceRoomHostRequests::approveTapped, this,
        [this](const QString& uid) { state_->_approveRequest(uid); });
    connect(requests_, &VoiceRoomHostRequests::rejectTapped, this,
        [this](const QString& uid) { state_->_rejectRequest(uid); });
    connect(exitRoom, &QPushButton::clicked, this, [this] { state_->_exitVoiceRoom(); });
}

void VoiceRoomPage::refresh()
{
    const VoiceRoomPageState& s = *state_;
    header_->refresh(s);
    loading_->setVisible(s._loading);
    loadFailed_->setVisible(!s._loading && s._firstLoadFailed);
    scroll_->setVisible(!s._loading && !s._firstLoadFailed);
    const QList<VoiceRoomSeat>& seatList = s._snapshot ? s._snapshot->seats : args_.meeting.seats;
    const int seatCount = int(s._snapshot ? s._snapshot->seatCount : args_.meeting.seatCount);
    seats_->setTiles(buildSeatTiles(seatCount, seatList, SeatTileInputs::of(s)), int(seatList.size()),
        s._totalVisitors.value(), s._totalGiftCoins.value(), roomDurationText(args_.meeting.startTime, s._nowMs));
    bottomBar_->refresh(s);
    const bool showRequests = s._isHost() && s._snapshot && !s._snapshot->pendingRequests.isEmpty();
    if (showRequests)
        requests_->setRequests(s._snapshot->pendingRequests);
    requests_->setVisible(showRequests);
    stoppedCard_->setVisible(s._stoppedByHost && !s._isHost());
    placeLayers();
}

void VoiceRoomPage::placeLayers()
{
    const QRect all = rect();
    if (background_)
        background_->setGeometry(all);
    frame_->setGeometry(all);
    const QRect body(body_->mapTo(this, QPoint(0, 0)), body_->size());
    if (overlays_.value(0))
        overlays_[0]->setGeometry(body);
    if (overlays_.value(1))
        overlays_[1]->setGeometry(body);
    if (overlays_.value(2))
        overlays_[2]->setGeometry(body.left(), body.bottom(), 1, 1);
    if (overlays_.value(3))
        overlays_[3]->setGeometry(all);
    if (overlays_.value(4))
        overlays_[4]->setGeometry(all);
    if (requests_->isVisible()) {
        const int width = std::max(0, all.width() - 32);
        const int height
            = requests_->heightForWidth(width) > 0 ? requests_->heightForWidth(width) : requests_->sizeHint().height();
        requests_->setGeometry(16, std::max(body.top(), body.bottom() - 310 - height), width, height);
        requests_->raise();
    }
    stoppedCard_->setGeometry(all);
    if (stoppedCard_->isVisible())
        stoppedCard_->raise();
    if (overlays_.value(4))
        overlays_[4]->raise();
    if (snack_->isVisible()) {
        const int width = all.width() - 48;
        snack_->setFixedWidth(width);
        snack_->adjustSize();
        snack_->move(24, body.bottom() - snack_->height() - 12);
        snack_->raise();
    }
}

void VoiceRoomPage::showSnack(const QString& text)
{
    lastSnack_ = text;
    snack_->setText(text);
    snack_->show();
    placeLayers();
    snackTimer_.start(2000, false);
}

void VoiceRoomPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void VoiceRoomPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        state_->_handleBackRequest();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VoiceRoomPage::showHostMoreSheet()
{
    if (!state_->_isHost())
        return;
    if (hostSheet_)
        hostSheet_->deleteLater();
    auto* overlay = new RoomOverlay(this, true, QStringLiteral("hostSheet"));
    hostSheet_ = overlay;
    overlay->card()->setStyleSheet(QStringLiteral("#hostSheet\\.card { background: %1; border-top-left-radius: 20px;"
                                                  " border-top-right-radius: 20px; }")
            .arg(palette::voiceRoom::seatEmpty.name()));
    rebuildHostSheet();
    QPointer<VoiceRoomPage> self(this);
    state_->_hostMoreSheetRefresh = [self] {
        if (self)
            self->rebuildHostSheet();
    };
    connect(overlay, &RoomOverlay::closed, this, [this] { state_->_hostMoreSheetRefresh = nullptr; });
}

void VoiceRoomPage::rebuildHostSheet()
{
    auto* overlay = qobject_cast<RoomOverlay*>(hostSheet_.data());
    if (!overlay)
        return;
    QVBoxLayout* body = overlay->body();
    while (QLayoutItem* item = body->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    body->addWidget(label(str("voiceroomPage.sheetTitle"), QStringLiteral("hostSheet.title"),
        textStyle(palette::white, 16, true), overlay->card()));
    for (const SheetEntry& e : hostSheetEntries(*state_)) {
        const SheetEntry::Action action = e.action;
        body->addWidget(sheetEntryTile(
            e,
            [this, overlay, action] {
                overlay->close(true);
                switch (action) {
                case SheetEntry::Action::ConnectAudio:
                    state_->_reconnectHostAudio();
                    break;
                case SheetEntry::Action::StopLive:
                    state_->_stopRoom();
                    break;
                case SheetEntry::Action::StartLive:
                    state_->_startRoom();
                    break;
                case SheetEntry::Action::ToggleChat:
                    state_->_toggleChatMuted();
                    break;
                case SheetEntry::Action::ClearChat:
                    state_->_clearAllMessages();
                    break;
                case SheetEntry::Action::Music:
                    if (hooks_.openBgm)
                        hooks_.openBgm(*this);
                    break;
                case SheetEntry::Action::Background:
                    if (hooks_.openBackgrounds)
                        hooks_.openBackgrounds(*this);
                    break;
                case SheetEntry::Action::Confera:
                    state_->_confirmAndShowConferaUI();
                    break;
                default:
                    break;
                }
            },
            overlay->card()));
    }
    overlay->place();
}

void VoiceRoomPage::showHostSeatOptions(const VoiceRoomSeat& seat)
{
    openGuestSheet(seat);
}

QCoro::Task<void> VoiceRoomPage::openGuestSheet(VoiceRoomSeat seat)
{
    QPointer<VoiceRoomPage> self(this);
    co_await state_->_refreshConferaParticipants();
    if (!self || !state_->_isHost())
        co_return;
    const bool muted = state_->_seatMutedByConfera(seat);
    const QString name = seat.nickname.value_or(QString()).isEmpty() ? seat.userId : *seat.nickname;
    auto* overlay = new RoomOverlay(this, true, QStringLiteral("guestSheet"));
    QWidget* card = overlay->card();
    card->setStyleSheet(QStringLiteral("#guestSheet\\.card { background: %1; border-top-left-radius: 20px;"
                                       " border-top-right-radius: 20px; }")
            .arg(palette::voiceRoom::seatEmpty.name()));
    QVBoxLayout* body = overlay->body();
    auto* who = new QHBoxLayout;
    auto* avatar = new QLabel(card);
    avatar->setFixedSize(44, 44);
    who->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(name, QStringLiteral("guestSheet.name"), textStyle(palette::white, 15, true), card));
    texts->addWidget(label(str(muted ? "voiceroomPage.guestMuted" : "voiceroomPage.guestOnSeat"),
        QStringLiteral("guestSheet.state"), textStyle(palette::voiceRoom::greyBlue, 12), card));
    who->addLayout(texts, 1);
    body->addLayout(who);
    QPixmap picture(88, 88);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.scale(2, 2);
        paintRoomAvatar(p, QRectF(0, 0, 44, 44), avatar, seat.avatar.value_or(QString()), name, QString());
    }
    picture.setDevicePixelRatio(2);
    avatar->setPixmap(picture);
    body->addWidget(label(str("voiceroomPage.guestInfo"), QStringLiteral("guestSheet.info"),
        QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 8px; font-size: 12px;")
            .arg(palette::voiceRoom::greyBlue.name(), withAlpha(palette::white, 0.06).name(QColor::HexArgb)),
        card));
    for (const SheetEntry& e : guestSheetEntries(muted)) {
        const SheetEntry::Action action = e.action;
        body->addWidget(sheetEntryTile(
            e,
            [this, overlay, action, seat] {
                overlay->close(true);
                if (action == SheetEntry::Action::MuteGuest)
                    state_->_muteUser(seat.userId);
                else if (action == SheetEntry::Action::KickGuest)
                    state_->_confirmKickSpeaker(seat);
            },
            card));
    }
    overlay->place();
}

} // namespace voiceroom
