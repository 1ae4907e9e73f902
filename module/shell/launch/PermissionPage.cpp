#include "PermissionPage.h"

#include "Brand.h"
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

QWidget* card(const PermissionItem& item, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("permissionCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#permissionCard { background: rgba(255,255,255,0.05); border-radius: 16px; }"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 14, 16, 14);
    auto* icon = new QLabel(item.icon, box);
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignCenter);
    QColor faint = item.colour;
    faint.setAlpha(40);
    icon->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; font-size: 20px;")
                            .arg(faint.name(QColor::HexArgb), item.colour.name()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    auto* title = new QLabel(item.title, box);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 15px; font-weight: 600;"));
    auto* reason = new QLabel(item.reason, box);
    reason->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 13px;"));
    texts->addWidget(title);
    texts->addWidget(reason);
    row->addLayout(texts, 1);
    auto* check = new QLabel(QStringLiteral("✓"), box);
    check->setStyleSheet(QStringLiteral("color: #10B981; font-size: 18px;"));
    row->addWidget(check);
    return box;
}

} // namespace

QList<PermissionItem> PermissionPage::items()
{
    return {
        { QStringLiteral("▣"), QStringLiteral("照片和视频权限"), QStringLiteral("用于图片/短视频消息、视频聊天"), QColor(0x3B82F6) },
        { QStringLiteral("◉"), QStringLiteral("相机权限"), QStringLiteral("用于图片消息、视频聊天、修改头像"), QColor(0x8B5CF6) },
        { QStringLiteral("♪"), QStringLiteral("音乐和音频权限"), QStringLiteral("用于语音消息、语音聊天"), QColor(0xEC4899) },
        { QStringLiteral("!"), QStringLiteral("发送通知权限"), QStringLiteral("用于接收后台聊天消息推送"), QColor(0xF59E0B) },
        { QStringLiteral("▤"), QStringLiteral("存储权限"), QStringLiteral("用于文件消息"), QColor(0x10B981) },
    };
}

PermissionPage::PermissionPage(std::function<void()> onAgree, std::function<void()> onDisagree, QWidget* parent)
    : QWidget(parent)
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
    shield->setStyleSheet(QStringLiteral("background: #F59E0B; color: white; border-radius: 16px; font-size: 26px;"));
    column->addWidget(shield);
    auto* title = new QLabel(QStringLiteral("权限说明"), this);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: 700;"));
    column->addWidget(title);
    auto* line = new QLabel(QStringLiteral("为了提供更好的服务，我们需要以下权限"), this);
    line->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 15px;"));
    column->addWidget(line);
    column->addSpacing(16);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* list = new QWidget(scroll);
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    const QList<PermissionItem> rows = items();
    for (int i = 0; i < rows.size(); ++i) {
        QWidget* c = card(rows.at(i), list);
        cards->addWidget(c);
        Brand::fadeIn(c, cardEntranceMs(i), QEasingCurve::OutCubic)->start(QAbstractAnimation::DeleteWhenStopped);
    }
    cards->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* note = new QLabel(QStringLiteral("◆  我们承诺保护您的隐私，仅在必要时使用相关权限"), this);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 13px; background: rgba(255,255,255,0.05);"
                                       " border-radius: 12px; padding: 12px;"));
    column->addWidget(note);
    auto* agree = new QPushButton(QStringLiteral("同意并继续  →"), this);
    agree->setObjectName(QStringLiteral("agreeButton"));
    agree->setFixedHeight(56);
    agree->setStyleSheet(QStringLiteral("QPushButton { background: #F59E0B; color: white; font-size: 17px;"
                                        " font-weight: 600; border: none; border-radius: 16px; }"));
    connect(agree, &QPushButton::clicked, this, [this] {
        ShellContext::haptic(QStringLiteral("medium"), engine_.get());
        if (onAgree_)
            onAgree_();
    });
    column->addWidget(agree);
    auto* disagree = new QPushButton(QStringLiteral("暂不授权"), this);
    disagree->setObjectName(QStringLiteral("disagreeButton"));
    disagree->setFlat(true);
    disagree->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 15px; border: none;"));
    connect(disagree, &QPushButton::clicked, this, [this] {
        ShellContext::haptic(QStringLiteral("light"), engine_.get());
        if (onDisagree_)
            onDisagree_();
    });
    column->addWidget(disagree);
}

void PermissionPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x0F, 0x17, 0x2A));
    QRadialGradient glow(width(), 0, width() * 0.8);
    glow.setColorAt(0, QColor(0xF5, 0x9E, 0x0B, 60));
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect(), glow);
}

} // namespace shell
