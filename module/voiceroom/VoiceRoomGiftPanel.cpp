#include "VoiceRoomGiftPanel.h"

#include "ClockAnimation.h"
#include "ClockDelay.h"
#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "VoiceRoomRecharge.h"
#include "VoiceRoomSheet.h"
#include "kit/Palette.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QString text(const char* key)
{
    return shell::S().text(QLatin1String("voiceroom.b.") + QLatin1String(key));
}

// For the buttons below, whose own text() hides the one above.
QString giftText(const char* key)
{
    return text(key);
}

QLabel* labelStylesheet(const QString& content, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(content, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(palette::sheet(style));
    return l;
}

// A tile takes a tap anywhere outside its send button.
class GiftTile : public QWidget {
public:
    GiftTile(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// The selected tile's send button: a pill in the gift's colours with its
// label ("赠送", "再送" while a combo runs, the change cross-fading over
// 150 ms), a white bar along its bottom that shrinks as the combo window runs
// out, and a pulse after each tap.
class InTileSendButton : public QPushButton {
public:
    static constexpr qint64 kFadeMs = 150;

    InTileSendButton(VoiceRoomGiftPanelModel* model, QWidget* parent)
        : QPushButton(parent)
        , model_(model)
    {
        setObjectName(QStringLiteral("voiceRoomGift.send"));
        setFixedHeight(22);
        setCursor(Qt::PointingHandCursor);
    }
    void setLook(const VoiceRoomGift& gift, const QString& label)
    {
        main_ = gift.color;
        accent_ = gift.secondaryColor == QColor(palette::white) ? gift.color : gift.secondaryColor;
        if (label != text()) {
            previous_ = text();
            labelAt_ = Clock::current().nowMs();
            setText(label);
        }
        update();
    }
    void pulse()
    {
        pulseAt_ = Clock::current().nowMs();
        update();
    }
    bool animating() const
    {
        const qint64 now = Clock::current().nowMs();
        return now - pulseAt_ < VoiceRoomGiftPanelModel::kSendPulseMs || now - labelAt_ < kFadeMs;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qint64 now = Clock::current().nowMs();
        const double scale = VoiceRoomGiftPanelModel::sendPulseScale(now - pulseAt_);
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient fill(pill.topLeft(), pill.topRight());
        fill.setColorAt(0, main_);
        fill.setColorAt(1, accent_);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        const double fade = std::clamp(double(now - labelAt_) / double(kFadeMs), 0.0, 1.0);
        p.setPen(palette::white);
        if (fade < 1 && !previous_.isEmpty()) {
            p.setOpacity(1 - fade);
            p.drawText(pill, Qt::AlignCenter, previous_);
        }
        p.setOpacity(fade < 1 && !previous_.isEmpty() ? fade : 1.0);
        p.drawText(pill, Qt::AlignCenter, text());
        p.setOpacity(1);
        if (model_->comboActive()) {
            // Anchored on the left, so it shrinks towards it.
            p.setClipPath([&] {
                QPainterPath path;
                path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
                return path;
            }());
            p.setBrush(palette::white);
            p.drawRect(QRectF(pill.left(), pill.bottom() - 2, pill.width() * model_->comboRemaining(), 2));
        }
    }

private:
    VoiceRoomGiftPanelModel* model_;
    QColor main_;
    QColor accent_;
    QString previous_;
    qint64 labelAt_ = 0;
    qint64 pulseAt_ = -VoiceRoomGiftPanelModel::kSendPulseMs;
};

// The combo counter of a tile: "x<count>" on a pill from the gift's colour to
// orange. It pops (0.3 → 1.3 → 1.0 in 280 ms) when first shown and whenever
// its count changes.
class ComboCountBadge : public QWidget {
public:
    ComboCountBadge(const QString& giftId, const QColor& color, QWidget* parent)
        : QWidget(parent)
        , color_(color)
    {
        setObjectName(QStringLiteral("voiceRoomGift.combo.") + giftId);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Room around the pill for its pop.
        setFixedSize(52, 28);
        hide();
    }
    void setCount(int count)
    {
        if (count != count_ || isHidden())
            poppedAt_ = Clock::current().nowMs();
        count_ = count;
        setProperty("text", QStringLiteral("x%1").arg(count));
        update();
    }
    int count() const { return count_; }
    double scale() const
    {
        const double v = std::clamp(
            double(Clock::current().nowMs() - poppedAt_) / double(VoiceRoomGiftPanelModel::kBadgePopMs), 0.0, 1.0);
        return VoiceRoomGiftPanelModel::comboBadgeScale(v);
    }
    bool animating() const
    {
        return isVisible() && Clock::current().nowMs() - poppedAt_ < VoiceRoomGiftPanelModel::kBadgePopMs;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = scale();
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(s, s);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QRectF pill(QPointF(width() / 2.0 - 18, height() / 2.0 - 9), QSizeF(36, 18));
        QColor glow = color_;
        glow.setAlphaF(0.35f);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(pill.adjusted(-2, -1, 2, 2), pill.height() / 2 + 2, pill.height() / 2 + 2);
        QLinearGradient fill(pill.topLeft(), pill.topRight());
        fill.setColorAt(0, color_);
        fill.setColorAt(1, palette::voiceRoomB::comboOrange);
        p.setBrush(fill);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        QFont f = font();
        f.setPixelSize(11);
        f.setWeight(QFont::Black);
        p.setFont(f);
        p.setPen(palette::white);
        p.drawText(pill, Qt::AlignCenter, QStringLiteral("x%1").arg(count_));
    }

private:
    QColor color_;
    int count_ = 0;
    qint64 poppedAt_ = 0;
};

// The balance's refresh button: its arrow turns once in 700 ms, over and
// over while a refresh runs, once when a gift to the user arrives.
class RefreshIconButton : public QPushButton {
public:
    static constexpr qint64 kTurnMs = 700;

    explicit RefreshIconButton(QWidget* parent)
        : QPushButton(parent)
        , spin_(new ClockAnimation(this))
    {
        setObjectName(QStringLiteral("voiceRoomGift.refresh"));
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        connect(spin_, &ClockAnimation::ticked, this, [this] { showAngle(angle()); });
        connect(spin_, &ClockAnimation::finished, this, [this] {
            turning_ = false;
            showAngle(0);
        });
        setProperty("angle", 0.0);
    }
    void spin(bool repeat)
    {
        turning_ = true;
        spin_->start(kTurnMs, repeat ? ClockAnimation::Mode::Loop : ClockAnimation::Mode::Once);
    }
    void stopSpinning()
    {
        spin_->stop();
        turning_ = false;
        showAngle(0);
    }
    bool turning() const { return turning_; }
    double angle() const { return turning_ ? spin_->value() * 360.0 : 0.0; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette::white, 0.11));
        p.drawEllipse(QRectF(rect()));
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(angle());
        QFont f = font();
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(palette::voiceRoomB::balanceGold);
        p.drawText(QRectF(-width() / 2.0, -height() / 2.0, width(), height()), Qt::AlignCenter, QStringLiteral("⟳"));
    }

private:
    // The angle drawn, also readable as the property "angle".
    void showAngle(double angle)
    {
        setProperty("angle", angle);
        update();
    }

    ClockAnimation* spin_;
    bool turning_ = false;
};

// A recipient of the "送给" row: the avatar (with "主" on a host's), the
// nickname cut at 70 px; the selected one lighter, outlined in gold, its name bold.
class RecipientChip : public QPushButton {
public:
    RecipientChip(const VoiceRoomGiftRecipient& recipient, QWidget* parent)
        : QPushButton(parent)
        , recipient_(recipient)
    {
        setObjectName(QStringLiteral("voiceRoomGift.recipient.") + recipient.userId);
        setCursor(Qt::PointingHandCursor);
        name_ = recipient.nickname.isEmpty() ? giftText("someone") : recipient.nickname;
        setText(name_);
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(true);
        const int nameWidth = std::min(70, QFontMetrics(f).horizontalAdvance(name_));
        setFixedSize(4 + 24 + 6 + nameWidth + 12, 30);
        repaintOnAvatars(this);
    }
    void setSelected(bool on)
    {
        selected_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(selected_ ? QPen(palette::voiceRoomB::coinGold, 1) : QPen(Qt::transparent));
        p.setBrush(selected_ ? withAlpha(palette::white, 0.2) : withAlpha(palette::white, 0.07));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        const QRectF avatar(4, 3, 24, 24);
        paintSafeAvatar(p, avatar, this, recipient_.avatar.value_or(QString()), name_, recipient_.userId);
        if (recipient_.isHost) {
            const QRectF badge(avatar.right() - 10, avatar.bottom() - 10, 12, 12);
            p.setPen(Qt::NoPen);
            p.setBrush(palette::voiceRoomB::amber);
            p.drawEllipse(badge);
            QFont small = font();
            small.setPixelSize(8);
            small.setBold(true);
            p.setFont(small);
            p.setPen(palette::white);
            p.drawText(badge, Qt::AlignCenter, giftText("hostMark"));
        }
        QFont f = font();
        f.setPixelSize(12);
        f.setBold(selected_);
        p.setFont(f);
        p.setPen(selected_ ? QColor(palette::white) : withAlpha(palette::white, 0.59));
        const QRectF nameRect(avatar.right() + 6, 0, 70, height());
        p.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(f).elidedText(name_, Qt::ElideRight, int(nameRect.width())));
    }

private:
    VoiceRoomGiftRecipient recipient_;
    QString name_;
    bool selected_ = false;
};

} // namespace

VoiceRoomGiftPanel::VoiceRoomGiftPanel(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
{
    setObjectName(QStringLiteral("voiceRoomGift.panel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomGift\\.panel { background: @voiceRoomB.panel; border-top-left-radius: 18px; "
                       "border-top-right-radius: 18px; }")));
    QList<VoiceRoomGiftRecipient> recipients;
    if (page && page->_snapshot)
        recipients = page->_buildGiftRecipients(*page->_snapshot);
    model_ = new VoiceRoomGiftPanelModel(page, recipients, defaultRecipientId(recipients), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);

    // Handle and close.
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* handle = new QWidget(this);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(palette::sheet(QStringLiteral("background: @whiteAlpha24; border-radius: 2px;")));
    top->addWidget(handle);
    top->addStretch(1);
    top->addWidget(voiceRoomSheetCloseButton(this, QStringLiteral("voiceRoomGift.close")));
    column->addLayout(top);

    // Recipients.
    recipientRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(recipientRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(labelStylesheet(QStringLiteral("🎁 ") + text("giveTo"),
        QStringLiteral("color: @whiteAlpha75; font-size: 12px;"), recipientRow_));
    recipientScroll_ = new QScrollArea(recipientRow_);
    recipientScroll_->setWidgetResizable(true);
    recipientScroll_->setFrameShape(QFrame::NoFrame);
    recipientScroll_->setFixedHeight(34);
    recipientScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    recipientScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    recipientScroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    row->addWidget(recipientScroll_, 1);
    column->addWidget(recipientRow_);
    showRecipients();

    // Tabs: only the first section is open.
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(18);
    const char* tabKeys[] = { "tabPopular", "tabClassic", "tabLuxury", "tabPrivilege" };
    for (int i = 0; i < 4; ++i) {
        auto* tab = new QPushButton(text(tabKeys[i]), this);
        tab->setObjectName(QStringLiteral("voiceRoomGift.tab%1").arg(i));
        tab->setStyleSheet(palette::sheet(i == 0
                ? QStringLiteral("QPushButton { color: @white; font-weight: bold; border: none; "
                                 "border-bottom: 2px solid @white; font-size: 14px; padding-bottom: 4px; }")
                : QStringLiteral("QPushButton { color: @whiteAlpha50; border: none; font-size: 14px; "
                                 "padding-bottom: 6px; }")));
        if (i > 0)
            connect(tab, &QPushButton::clicked, this, [this] { model_->showInlineError(text("tabSoon")); });
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    // The catalogue, four a row.
    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    int index = 0;
    for (const VoiceRoomGift& gift : voiceRoomGiftCatalog()) {
        QWidget* tile = makeTile(gift);
        grid->addWidget(tile, index / 4, index % 4);
        ++index;
    }
    column->addLayout(grid);

    error_ = labelStylesheet(QString(),
        QStringLiteral("color: @voiceRoomB.shortRed; background: @voiceRoomB.errorTint; "
                       "border: 1px solid @voiceRoomB.errorBorder; border-radius: 8px; "
                       "padding: 6px 8px; font-size: 12px;"),
        this);
    error_->setObjectName(QStringLiteral("voiceRoomGift.error"));
    error_->setWordWrap(true);
    column->addWidget(error_);

    // Send bar.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    balance_ = labelStylesheet(QString(), QString(), this);
    balance_->setObjectName(QStringLiteral("voiceRoomGift.balance"));
    bar->addWidget(balance_);
    refresh_ = new RefreshIconButton(this);
    connect(refresh_, &QPushButton::clicked, this, [this] { refreshCoins(); });
    bar->addWidget(refresh_);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    priceLine_ = labelStylesheet(QString(), QStringLiteral("color: @white; font-size: 12px;"), this);
    priceLine_->setAlignment(Qt::AlignRight);
    hint_ = labelStylesheet(QString(), QString(), this);
    hint_->setAlignment(Qt::AlignRight);
    lines->addWidget(priceLine_);
    lines->addWidget(hint_);
    bar->addLayout(lines, 1);
    recharge_ = new QPushButton(text("recharge"), this);
    recharge_->setObjectName(QStringLiteral("voiceRoomGift.recharge"));
    recharge_->setFixedHeight(30);
    connect(recharge_, &QPushButton::clicked, this, [this] {
        if (onRecharge)
            onRecharge();
    });
    bar->addWidget(recharge_);
    column->addLayout(bar);

    connect(model_, &VoiceRoomGiftPanelModel::changed, this, &VoiceRoomGiftPanel::refresh);
    if (page)
        connect(page, &VoiceRoomPageState::changed, this, &VoiceRoomGiftPanel::followRoom);
    connect(model_, &VoiceRoomGiftPanelModel::sendStarted, this, [this] {
        static_cast<InTileSendButton*>(send_)->pulse();
        animate();
    });
    frames_.setCallback([this] { onFrame(); });
    if (page) {
        // The notifiers outlive the sheet: their listeners hold it weakly.
        page->_myCoins.addListener([self = QPointer(this)](const qint64&) {
            if (self)
                self->refresh();
        });
        // A gift to the user: one turn announces the balance that follows.
        page->_coinRefreshTick.addListener([self = QPointer(this)](const qint64&) {
            if (self)
                static_cast<RefreshIconButton*>(self->refresh_)->spin(false);
        });
    }
    refresh();
}

void VoiceRoomGiftPanel::showRecipients()
{
    // A new strip each time: the chips are few, and they change only when
    // someone takes or leaves a seat.
    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    chips_.clear();
    for (const VoiceRoomGiftRecipient& r : model_->recipients()) {
        auto* chip = new RecipientChip(r, strip);
        connect(chip, &QPushButton::clicked, this, [this, id = r.userId] { model_->selectRecipient(id); });
        chips->addWidget(chip);
        chips_.insert(r.userId, chip);
    }
    chips->addStretch(1);
    recipientScroll_->setWidget(strip);
    recipientRow_->setVisible(!model_->recipients().isEmpty());
}

void VoiceRoomGiftPanel::followRoom()
{
    if (!page_)
        return;
    if (!model_->setRecipients(
            page_->_snapshot ? page_->_buildGiftRecipients(*page_->_snapshot) : QList<VoiceRoomGiftRecipient>()))
        return;
    showRecipients();
    refresh();
}

QWidget* VoiceRoomGiftPanel::makeTile(const VoiceRoomGift& gift)
{
    auto* tile = new GiftTile([this, id = gift.id] { model_->selectGift(id); }, this);
    tile->setObjectName(QStringLiteral("voiceRoomGift.tile.") + gift.id);
    tile->setFixedHeight(96);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(2);
    auto* emoji = new QLabel(gift.emoji, tile);
    emoji->setAlignment(Qt::AlignCenter);
    emoji->setStyleSheet(QStringLiteral("font-size: 28px; background: transparent; border: none;"));
    emoji->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(emoji);
    auto* name = new QLabel(shell::S().text(gift.name), tile);
    name->setObjectName(QStringLiteral("name"));
    name->setAlignment(Qt::AlignCenter);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(name);
    auto* price = new QLabel(QStringLiteral("● ") + QString::number(gift.price), tile);
    price->setObjectName(QStringLiteral("price"));
    price->setAlignment(Qt::AlignCenter);
    price->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(price);
    if (gift.premium) {
        auto* badge = labelStylesheet(text("luxuryBadge"),
            QStringLiteral("color: @white; font-size: 9px; border-radius: 4px; padding: 0 3px; "
                           "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 @voiceRoomB.pink, "
                           "stop:1 @orange61);"),
            tile);
        badge->adjustSize();
        badge->move(3, 3);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    badges_.insert(gift.id, new ComboCountBadge(gift.id, gift.color, tile));
    tiles_.insert(gift.id, tile);
    return tile;
}

void VoiceRoomGiftPanel::refresh()
{
    const VoiceRoomGift& selected = model_->selectedGift();
    // The send button lives in the selected tile.
    if (!send_) {
        send_ = new InTileSendButton(model_, this);
        connect(send_, &QPushButton::clicked, this, [this] { model_->send(); });
    }
    for (auto it = tiles_.cbegin(); it != tiles_.cend(); ++it) {
        const std::optional<VoiceRoomGift> gift = voiceRoomGiftById(it.key());
        const bool on = it.key() == selected.id;
        QWidget* tile = it.value();
        auto* price = tile->findChild<QLabel*>(QStringLiteral("price"));
        auto* name = tile->findChild<QLabel*>(QStringLiteral("name"));
        const QString main = gift->color.name();
        QColor tint = gift->color;
        tint.setAlpha(40);
        tile->setStyleSheet(on
                ? QStringLiteral("#%1 { background: %2; border: 1.5px solid %3; border-radius: 10px; }")
                      .arg(QString(tile->objectName()).replace(QLatin1Char('.'), QStringLiteral("\\.")),
                          tint.name(QColor::HexArgb), main)
                : palette::sheet(QStringLiteral("#%1 { background: @whiteAlpha11; border: 1px solid "
                                                "@whiteAlpha11; border-radius: 10px; }")
                          .arg(QString(tile->objectName()).replace(QLatin1Char('.'), QStringLiteral("\\.")))));
        name->setStyleSheet(palette::sheet(on
                ? QStringLiteral(
                      "color: @white; font-weight: bold; font-size: 12px; border: none; background: transparent;")
                : QStringLiteral("color: @whiteAlpha59; font-size: 12px; border: none; background: transparent;")));
        price->setStyleSheet(palette::sheet(
            QStringLiteral("color: @voiceRoomB.coinGold; font-size: 11px; border: none; background: transparent;")));
        price->setVisible(!on);
        if (on) {
            auto* layout = static_cast<QVBoxLayout*>(tile->layout());
            if (send_->parentWidget() != tile) {
                send_->setParent(tile);
                layout->addWidget(send_);
            }
            send_->show();
            send_->setEnabled(!model_->settling());
        }
        // The badge rides on the selected tile's top right corner.
        auto* badge = static_cast<ComboCountBadge*>(badges_.value(it.key()));
        if (on && model_->showsComboBadge()) {
            badge->setCount(model_->comboCount());
            badge->move(tile->width() - badge->width() + 2, 0);
            badge->show();
            badge->raise();
        } else {
            badge->hide();
        }
    }
    static_cast<InTileSendButton*>(send_)->setLook(selected, model_->comboActive() ? text("giveAgain") : text("give"));
    animate();

    for (auto it = chips_.cbegin(); it != chips_.cend(); ++it) {
        const bool on = model_->selectedRecipient() && model_->selectedRecipient()->userId == it.key();
        static_cast<RecipientChip*>(it.value())->setSelected(on);
    }

    error_->setText(model_->errorText());
    error_->setVisible(!model_->errorText().isEmpty());

    const qint64 coins = model_->coins();
    const bool isShort = model_->short_();
    balance_->setText(QStringLiteral("🪙 ") + (coins < 0 ? text("noBalance") : formatCoins(coins)));
    balance_->setStyleSheet(palette::sheet(isShort
            ? QStringLiteral("color: @voiceRoomB.shortRed; background: @voiceRoomB.errorTint; border: 1px solid "
                             "@voiceRoomB.shortRed; border-radius: 12px; padding: 3px 8px; font-size: 12px;")
            : QStringLiteral("color: @voiceRoomB.balanceGold; background: @voiceRoomB.amberTint; border: 1px solid "
                             "@voiceRoomB.coinGold; border-radius: 12px; padding: 3px 8px; font-size: 12px;")));
    priceLine_->setText(text("priceEach").arg(shell::S().text(selected.name)).arg(selected.price));
    hint_->setText(isShort ? text("shortHint") : text("comboHint"));
    hint_->setStyleSheet(palette::sheet(isShort ? QStringLiteral("color: @voiceRoomB.shortRed; font-size: 11px;")
                                                : QStringLiteral("color: @whiteAlpha50; font-size: 11px;")));
    recharge_->setStyleSheet(palette::sheet(isShort
            ? QStringLiteral(
                  "QPushButton { color: @voiceRoomB.panel; font-weight: bold; border: none; border-radius: 15px; "
                  "padding: 0 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                  "stop:0 @voiceRoomB.balanceGold, stop:1 @voiceRoomB.amber); }")
            : QStringLiteral("QPushButton { color: @voiceRoomB.coinGold; border: 1px solid @voiceRoomB.coinGold; "
                             "border-radius: 15px; padding: 0 14px; background: transparent; }")));
}

void VoiceRoomGiftPanel::animate()
{
    if (!frames_.isActive())
        frames_.start(16, true);
}

void VoiceRoomGiftPanel::onFrame()
{
    auto* send = static_cast<InTileSendButton*>(send_);
    bool running = model_->comboActive() || send->animating();
    send->update();
    for (QWidget* badge : std::as_const(badges_)) {
        if (static_cast<ComboCountBadge*>(badge)->animating()) {
            badge->update();
            running = true;
        }
    }
    if (!running)
        frames_.stop();
}

QCoro::Task<void> VoiceRoomGiftPanel::refreshCoins()
{
    if (refreshing_ || !page_)
        co_return;
    QPointer<VoiceRoomGiftPanel> self(this);
    refreshing_ = true;
    static_cast<RefreshIconButton*>(refresh_)->spin(true);
    co_await page_->_refreshMyCoins(false);
    if (!self)
        co_return;
    if (!co_await clockDelay(400))
        co_return;
    if (!self)
        co_return;
    refreshing_ = false;
    static_cast<RefreshIconButton*>(refresh_)->stopSpinning();
}

void openVoiceRoomGiftPanel(VoiceRoomPageState* page, QWidget* context)
{
    if (!page || page->meetingId().isEmpty() || !page->_snapshot)
        return;
    if (!page->_isLive()) {
        emit page->message(text("notLiveGift"));
        return;
    }
    page->_refreshMyCoins(false);
    auto* panel = new VoiceRoomGiftPanel(page);
    QPointer<VoiceRoomPageState> guard(page);
    QPointer<QWidget> where(context);
    panel->onRecharge = [guard, where] {
        if (guard && where)
            openVoiceRoomRecharge(guard, where);
    };
    showVoiceRoomSheet(context, panel);
}

} // namespace voiceroom
