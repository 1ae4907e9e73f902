#include "PermissionPage.h"

#include "Brand.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "shell/RootApp.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

namespace shell {
namespace {

namespace Dark = palette::launch;
using kit::FontSize;

// One card; its title and reason labels are appended to `texts`.
QWidget* card(const PermissionItem& item, int index, QList<QLabel*>* texts, QWidget* parent)
{
    auto* box = new kit::DecoratedBox(parent);
    box->setObjectName(QStringLiteral("permission.card%1").arg(index));
    box->setDecoration(kit::BoxDecoration { Dark::surfaceFaint, std::nullopt, 0, kit::Radius::card });
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 14, 16, 14);
    auto* icon = new QLabel(item.icon, box);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    QColor faint = item.colour;
    faint.setAlpha(40);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; %3")
            .arg(kit::css(faint))
            .arg(kit::Radius::box)
            .arg(kit::textStyle(item.colour, FontSize::title2)));
    row->addWidget(icon);
    auto* column = new QVBoxLayout();
    auto* title = kit::plainLabel(kit::textStyle(Dark::text, FontSize::callout, 600), box);
    auto* reason = kit::plainLabel(kit::textStyle(Dark::textMuted, FontSize::subhead), box);
    column->addWidget(title);
    column->addWidget(reason);
    *texts << title << reason;
    row->addLayout(column, 1);
    auto* check = new QLabel(QStringLiteral("✓"), box);
    check->setStyleSheet(kit::textStyle(Dark::emerald, FontSize::title3));
    row->addWidget(check);
    return box;
}

} // namespace

QList<PermissionItem> PermissionPage::items(const AppStrings& s)
{
    return {
        { QStringLiteral("▣"), s.permissionPhotos(), s.permissionPhotosReason(), Dark::blue },
        { QStringLiteral("◉"), s.permissionCamera(), s.permissionCameraReason(), Dark::violet },
        { QStringLiteral("♪"), s.permissionAudio(), s.permissionAudioReason(), Dark::pink },
        { QStringLiteral("!"), s.permissionNotifications(), s.permissionNotificationsReason(), Dark::highlight },
        { QStringLiteral("▤"), s.permissionStorage(), s.permissionStorageReason(), Dark::emerald },
    };
}

PermissionPage::PermissionPage(std::function<void()> onAgree, std::function<void()> onDisagree, QWidget* parent)
    : TranslatedPage(parent)
    , onAgree_(std::move(onAgree))
    , onDisagree_(std::move(onDisagree))
{
    setObjectName(QStringLiteral("permission"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 60, 24, 0);
    // The bottom controls stay above the home indicator.
    RootApp::keepAboveBottomInset(this, 24);
    auto* shield = new QLabel(QStringLiteral("✓"), this);
    shield->setFixedSize(56, 56);
    shield->setAlignment(Qt::AlignCenter);
    shield->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px; %3")
            .arg(kit::css(Dark::highlight))
            .arg(kit::Radius::card)
            .arg(kit::textStyle(Dark::text, FontSize::glyph)));
    column->addWidget(shield);
    auto* title = kit::plainLabel(kit::textStyle(Dark::text, FontSize::title1, 700), this);
    column->addWidget(title);
    auto* line = kit::plainLabel(kit::textStyle(Dark::textMuted, FontSize::callout), this);
    column->addWidget(line);
    texts_ << title << line;
    column->addSpacing(16);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(scroll);
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    const QList<PermissionItem> rows = items(S(parent));
    for (int i = 0; i < rows.size(); ++i) {
        QWidget* c = card(rows.at(i), i, &texts_, list);
        cards->addWidget(c);
        Brand::fadeIn(c, cardEntranceMs(i), QEasingCurve::OutCubic)->start(QAbstractAnimation::DeleteWhenStopped);
    }
    cards->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* note
        = kit::plainLabel(QStringLiteral("%1 background: %2; border-radius: %3px; padding: 12px;")
                              .arg(kit::textStyle(Dark::textMuted, FontSize::subhead), kit::css(Dark::surfaceFaint))
                              .arg(kit::Radius::box),
            this);
    note->setWordWrap(true);
    column->addWidget(note);
    texts_ << note;
    auto* agree = new QPushButton(this);
    agree->setObjectName(QStringLiteral("permission.agreeButton"));
    agree->setFixedHeight(56);
    agree->setStyleSheet(QStringLiteral("QPushButton { background: %1; %2 border: none; border-radius: %3px; }")
            .arg(kit::css(Dark::highlight), kit::textStyle(Dark::text, FontSize::button, 600))
            .arg(kit::Radius::card));
    connect(agree, &QPushButton::clicked, this, [this] {
        ShellContext::haptic(QStringLiteral("medium"), engine_.get());
        if (onAgree_)
            onAgree_();
    });
    column->addWidget(agree);
    auto* disagree = new QPushButton(this);
    disagree->setObjectName(QStringLiteral("permission.disagreeButton"));
    disagree->setFlat(true);
    disagree->setStyleSheet(kit::textStyle(Dark::textMuted, FontSize::callout) + QStringLiteral(" border: none;"));
    connect(disagree, &QPushButton::clicked, this, [this] {
        ShellContext::haptic(QStringLiteral("light"), engine_.get());
        if (onDisagree_)
            onDisagree_();
    });
    column->addWidget(disagree);
    buttons_ << agree << disagree;
    retranslate();
}

void PermissionPage::retranslate()
{
    const AppStrings s = S(this);
    QStringList shown { s.permissionTitle(), s.permissionIntro() };
    for (const PermissionItem& item : items(s))
        shown << item.title << item.reason;
    shown << QStringLiteral("◆  ") + s.permissionPrivacy();
    for (int i = 0; i < texts_.size() && i < shown.size(); ++i)
        texts_[i]->setText(shown.at(i));
    buttons_.value(0)->setText(s.permissionAgree() + QStringLiteral("  →"));
    buttons_.value(1)->setText(s.permissionLater());
}

void PermissionPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Dark::page);
    QRadialGradient glow(width(), 0, width() * 0.8);
    glow.setColorAt(0, Dark::highlightGlow);
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), glow);
}

} // namespace shell
