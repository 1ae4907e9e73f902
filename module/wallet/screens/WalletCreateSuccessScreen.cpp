#include "WalletCreateSuccessScreen.h"

#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/widgets/BackgroundScaffold.h"
#include "wallet/widgets/ScreenParts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

WalletCreateSuccessScreen::WalletCreateSuccessScreen(const QString& kind, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WalletCreateSuccessScreen"));
    screenparts::whitePage(this);
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 165, 0, 0);
    column->setSpacing(0);
    auto* picture = new kit::DecoratedBox(this);
    picture->setDecoration(kit::DecorationFactory::fillGradientDecoration());
    picture->setFixedSize(215, 145);
    if (QFile::exists(QStringLiteral(":/assets/img/wallet_create_success.png"))) {
        auto* image = new QLabel(picture);
        image->setPixmap(QPixmap(QStringLiteral(":/assets/img/wallet_create_success.png")));
        image->setScaledContents(true);
        (new QVBoxLayout(picture))->addWidget(image);
    }
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(55);
    column->addWidget(screenparts::label(i18n(headline(kind)), 23, theme.mainText(), this,
        QStringLiteral("createSuccess.headline"), 600, Qt::AlignCenter));
    column->addSpacing(10);
    auto* welcome = new QHBoxLayout;
    welcome->addStretch(1);
    welcome->addWidget(screenparts::label(i18n(QStringLiteral("欢迎来到")), 15, theme.secondaryText(), this));
    welcome->addWidget(screenparts::label(
        QStringLiteral("WEB3"), 15, theme.accent(), this, QStringLiteral("createSuccess.web3"), 600));
    welcome->addWidget(screenparts::label(i18n(QStringLiteral("加密世界")), 15, theme.secondaryText(), this));
    welcome->addStretch(1);
    column->addLayout(welcome);
    column->addStretch(1);
    // The wallet background, without an app bar.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new BackgroundScaffold(content, nullptr, false, this));
    close_.setCallback([this] { kit::CustomPop::pop(this); });
}

QString WalletCreateSuccessScreen::headline(const QString& kind)
{
    // text-check: allow (the wallet catalogue's source key)
    return kind == QLatin1String("import") ? QStringLiteral("钱包导入成功") : QStringLiteral("钱包创建成功");
}

void WalletCreateSuccessScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    close_.start(kCloseMs, false);
}
