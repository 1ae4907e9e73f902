#include "BottomQRWidget.h"

#include "WalletToasts.h"
#include "kit/BottomSheets.h"
#include "kit/KitWidgets.h"
#include "kit/SubmitButton.h"
#include "media/QrCode.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/screenutils/Utils.h"
#include "wallet/screenutils/WalletText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kSide = 180;
}

BottomQRWidget::BottomQRWidget(const QString& text, const QString& secondText, QWidget* parent)
    : QWidget(parent)
    , text_(text)
{
    Q_UNUSED(secondText);
    setObjectName(QStringLiteral("qr"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("qr.code"));
    code_->setFixedSize(kSide, kSide);
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
    QImage image = media::makeQrImage(text, int(kSide * ratio));
    image.setDevicePixelRatio(ratio);
    code_->setPixmap(QPixmap::fromImage(image));
    column->addWidget(code_, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    auto* label
        = kit::plainLabel(kit::textStyle(kit::CTheme::of(parent ? parent : this).mainText(), kit::FontSize::body, 500),
            this, Qt::AlignCenter, QStringLiteral("qr.text"));
    label->setText(text);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addSpacing(16);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* copy = kit::whiteSubmitButton([this] { WalletToasts::copyString(this, text_); },
        i18nIn(parent ? parent : this, QStringLiteral("复制")), std::nullopt, std::nullopt, std::nullopt, this);
    copy->setObjectName(QStringLiteral("qr.copy"));
    auto* save = kit::primarySubmitButton(
        [this] { this->save(); }, i18nIn(parent ? parent : this, QStringLiteral("保存二维码")), this);
    save->setObjectName(QStringLiteral("qr.save"));
    save->setFixedHeight(48);
    buttons->addWidget(copy, 1);
    buttons->addWidget(save, 1);
    column->addLayout(buttons);
}

QImage BottomQRWidget::capture() const
{
    const QPixmap shown = code_->pixmap();
    return shown.isNull() ? QImage() : shown.toImage();
}

bool BottomQRWidget::save()
{
    QString failure;
    const QImage image = capture();
    if (image.isNull()) {
        failure = QStringLiteral("no image");
    } else {
        try {
            Utils::saveImage(image);
        } catch (const WalletCoreError& e) {
            failure = i18nIn(this, e.message());
        }
    }
    if (failure.isEmpty()) {
        WalletToasts::showFailToast(this, i18nIn(this, QStringLiteral("保存成功")));
        return true;
    }
    WalletToasts::showFailToast(this, i18nIn(this, QStringLiteral("操作失败")) + QStringLiteral(": ") + failure);
    return false;
}

void BottomQRWidget::showBottomQRWidget(QWidget* context, const QString& address)
{
    auto* sheet = new BottomQRWidget(address, QString(), context);
    sheet->setParent(nullptr);
    [[maybe_unused]] QCoro::Task<QVariant> shown
        = kit::showSelvaneStyleBottomDialog(context, sheet, i18nIn(context, QStringLiteral("充值地址")));
}
