#include "TipMnemonic.h"

#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/DrawnIcon.h"
#include "wallet/widgets/ScreenParts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct TipCard {
    const char* title;
    const char* text;
    DrawnIcon::Kind icon;
};

constexpr TipCard kCards[] = {
    // text-check: allow (the wallet catalogue's source key)
    { "助记词相当于你的钱包密码", "获得助记词等于获得资产所有权，一旦泄漏资产将不在安全", DrawnIcon::Kind::approve },
    // text-check: allow (the wallet catalogue's source key)
    { "请手写抄录或存储于冷钱包等离线设备中", "若复制或截屏保存，助记词有可能泄漏", DrawnIcon::Kind::ban },
    // text-check: allow (the wallet catalogue's source key)
    { "将助记词存放在安全的地方", "一旦丢失资产将无法找回", DrawnIcon::Kind::approve },
};

} // namespace

TipMnemonic::TipMnemonic(std::function<void()> onNext, QWidget* parent)
    : QWidget(parent)
    , onNext_(std::move(onNext))
{
    setObjectName(QStringLiteral("TipMnemonic"));
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(12);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(12);
    bodyColumn->addWidget(screenparts::label(
        i18n(QStringLiteral("备份前请谨记！")), 23, theme.mainText(), body, QStringLiteral("tipMnemonic.title"), 600));
    bodyColumn->addLayout(screenparts::backupHints(body));
    for (const TipCard& card : kCards) {
        auto* box = new kit::DecoratedBox(body);
        box->setDecoration(kit::DecorationFactory::inputDecoration());
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(16, 12, 16, 12);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(new DrawnIcon(card.icon, 16, theme.accent(), box));
        heading->addWidget(
            screenparts::label(i18n(QString::fromUtf8(card.title)), 14, theme.mainText(), box, {}, 500), 1);
        boxColumn->addLayout(heading);
        boxColumn->addWidget(screenparts::label(i18n(QString::fromUtf8(card.text)), 12, theme.secondaryText(), box));
        bodyColumn->addWidget(box);
    }
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* agreeRow = new QWidget(this);
    auto* agreeLayout = new QHBoxLayout(agreeRow);
    agreeLayout->setContentsMargins(0, 0, 0, 0);
    tick_ = screenparts::label(QString(), 16, theme.accent(), agreeRow, QStringLiteral("tipMnemonic.tick"));
    tick_->setFixedWidth(22);
    tick_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    agreeLayout->addWidget(tick_);
    agreeLayout->addWidget(
        screenparts::label(i18n(QStringLiteral("助记词由您个人保管，请务必备份！一旦丢失资产将无法找回")), 12,
            theme.mainText(), agreeRow),
        1);
    auto* agree = new kit::CellGestureDetector(agreeRow, [this] { toggle(); }, this);
    agree->setObjectName(QStringLiteral("tipMnemonic.agree"));
    column->addWidget(agree);
    next_
        = screenparts::primaryButton(i18n(QStringLiteral("备份助记词")), {}, this, QStringLiteral("tipMnemonic.next"));
    column->addWidget(next_);
    agreed_ = true;
    toggle();
}

void TipMnemonic::toggle()
{
    agreed_ = !agreed_;
    tick_->setText(agreed_ ? QStringLiteral("☑") : QStringLiteral("☐"));
    std::function<void()> onTap;
    if (agreed_)
        onTap = [this] {
            if (onNext_)
                onNext_();
        };
    next_ = screenparts::swapPrimaryButton(next_, i18n(QStringLiteral("备份助记词")), std::move(onTap));
}
