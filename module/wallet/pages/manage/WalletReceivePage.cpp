#include "WalletReceivePage.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "media/QrCode.h"
#include "wallet/screenutils/WalletText.h"
#include "wallet/widgets/PickerRow.h"
#include "wallet/widgets/ScreenParts.h"
#include "wallet/widgets/WalletDialogs.h"
#include "wallet/widgets/WalletToasts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

std::optional<std::pair<std::shared_ptr<AddressBean>, std::optional<AssetBean>>> WalletReceivePage::read(
    const RouteArguments& arguments)
{
    if (arguments.isList()) {
        const auto address = arguments.at<std::shared_ptr<AddressBean>>(0);
        if (!address || !*address)
            return std::nullopt;
        return std::make_pair(*address, arguments.at<AssetBean>(1));
    }
    const auto address = arguments.value<std::shared_ptr<AddressBean>>();
    if (!address || !*address)
        return std::nullopt;
    return std::make_pair(*address, std::optional<AssetBean>());
}

QString WalletReceivePage::titleText(const std::optional<AssetBean>& asset, const ChainBean* chain)
{
    const QString named = asset ? asset->symbol : chain ? chain->chainName : QString();
    return named + QLatin1Char(' ') + i18n(QStringLiteral("收款"));
}

WalletReceivePage::WalletReceivePage(
    std::shared_ptr<AddressBean> address, std::optional<AssetBean> asset, ChainLookup chainOf, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WalletReceivePage"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    const std::shared_ptr<ChainBean> chain = chainOf ? chainOf(address->cId) : nullptr;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(defaultAppBar(this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 24);
    body->setSpacing(10);
    column->addLayout(body, 1);

    // The asset's logo (or the chain's icon) with the chain's icon over its corner.
    auto* pictures = new QWidget(this);
    pictures->setFixedSize(75, 75);
    QWidget* big = PickerRow::chainIcon(asset ? asset->logo : chain ? chain->chainIcon : QString(), 75, pictures);
    big->move(0, 0);
    QWidget* small = PickerRow::chainIcon(chain ? chain->chainIcon : QString(), 26, pictures);
    small->move(75 - 26, 75 - 26);
    body->addWidget(pictures, 0, Qt::AlignHCenter);
    body->addWidget(screenparts::label(titleText(asset, chain.get()), 18, theme.mainText(), this,
        QStringLiteral("receive.title"), 600, Qt::AlignCenter));
    // The catalogue's texts carry blanks of their own: one blank on each side of the network's name.
    QLabel* note = screenparts::label(i18n(QStringLiteral("仅支持接受")).trimmed() + QStringLiteral(" (")
            + (chain ? chain->chainName : QString()) + QStringLiteral(") ")
            + i18n(QStringLiteral("网络资产")).trimmed(),
        13, theme.secondaryText(), this, QStringLiteral("receive.note"), 0, Qt::AlignCenter);
    note->setWordWrap(true);
    body->addWidget(note);

    // The code holds the address and nothing else.
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("receive.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#receive\\.card { background: %1; border-radius: 12px; }").arg(palette::white.name()));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 20, 20, 20);
    auto* qr = new QLabel(card);
    qr->setObjectName(QStringLiteral("receive.qr"));
    qr->setFixedSize(kQrSide, kQrSide);
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    qr_ = media::makeQrImage(address->address, int(kQrSide * ratio));
    QImage shown = qr_;
    shown.setDevicePixelRatio(ratio);
    qr->setPixmap(QPixmap::fromImage(shown));
    cardColumn->addWidget(qr, 0, Qt::AlignHCenter);
    body->addWidget(card, 0, Qt::AlignHCenter);

    // The whole address on its own line (it has no place to break), the copy button under it.
    QLabel* text = screenparts::label(
        address->address, 12, theme.mainText(), this, QStringLiteral("receive.address"), 0, Qt::AlignCenter);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(text);
    auto* copy = new QPushButton(i18n(QStringLiteral("复制")), this);
    copy->setObjectName(QStringLiteral("receive.copy"));
    copy->setFlat(true);
    copy->setCursor(Qt::PointingHandCursor);
    copy->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: 13px; border: none; }").arg(theme.accent().name()));
    const QString copied = address->address;
    connect(copy, &QPushButton::clicked, this, [this, copied] { WalletToasts::copyString(this, copied); });
    body->addWidget(copy, 0, Qt::AlignHCenter);
    body->addStretch(1);
}
