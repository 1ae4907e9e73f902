#include "WalletTabButton.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "os/Log.h"
#include "wallet/widgets/PImage.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

WalletTabButton::WalletTabButton(int index, const WalletTabItem& item, QWidget* parent)
    : QAbstractButton(parent)
    , item_(item)
{
    setObjectName(QStringLiteral("walletMain.tab") + QString::number(index));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addStretch(1);
    column->addSpacing(22);
    label_ = kit::plainLabel(QString(), this, Qt::AlignCenter, objectName() + QStringLiteral(".label"));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label_);
    column->addStretch(1);
    setLabel(item.label);
    setSelected(false);
}

void WalletTabButton::setLabel(const QString& label)
{
    item_.label = label;
    label_->setText(label);
}

QColor WalletTabButton::color() const
{
    return selected_ ? WalletMainTabs::kSelectedColor : WalletMainTabs::kNormalColor;
}

QString WalletTabButton::imagePath() const
{
    return selected_ ? item_.active : item_.normal;
}

void WalletTabButton::setSelected(bool selected)
{
    selected_ = selected;
    picture_ = QPixmap(kit::SvgImage::assetFile(imagePath(), QString::fromLatin1(PImage::kPackage)));
    fallbackShown_ = picture_.isNull();
    // Line height 1.3 of the 10-point label.
    label_->setStyleSheet(kit::textStyle(color(), 10, 500) + QStringLiteral("line-height: 13px;"));
    Log::debug(QStringLiteral("【WalletMainPage底栏Item】label=%1 selected=%2 image=%3")
            .arg(item_.label, selected ? QStringLiteral("true") : QStringLiteral("false"), imagePath()));
    update();
}

void WalletTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int labelTop = label_->geometry().top();
    const QRectF box(width() / 2.0 - 11, labelTop - 3 - 22, 22, 22);
    if (isDown())
        painter.fillRect(rect(), palette::blackAlpha4);
    if (!fallbackShown_)
        painter.drawPixmap(box.toRect(), picture_);
    else
        paintFallback(painter, box);
}

void WalletTabButton::paintFallback(QPainter& painter, const QRectF& box) const
{
    // Outline icons of the tab's kind, drawn in the item's colour.
    painter.setPen(QPen(color(), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = box.adjusted(2, 3, -2, -3);
    if (item_.fallback == QLatin1String("wallet_outlined")) {
        painter.drawRoundedRect(r, 3, 3);
        painter.drawRoundedRect(QRectF(r.center().x(), r.center().y() - 3, r.width() / 2, 6), 2, 2);
    } else if (item_.fallback == QLatin1String("swap_horiz")) {
        const double y1 = r.top() + r.height() * 0.3, y2 = r.bottom() - r.height() * 0.3;
        painter.drawLine(QPointF(r.left(), y1), QPointF(r.right(), y1));
        painter.drawLine(QPointF(r.right() - 4, y1 - 4), QPointF(r.right(), y1));
        painter.drawLine(QPointF(r.left(), y2), QPointF(r.right(), y2));
        painter.drawLine(QPointF(r.left() + 4, y2 + 4), QPointF(r.left(), y2));
    } else if (item_.fallback == QLatin1String("explore_outlined")) {
        painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        QPainterPath needle;
        const QPointF c = box.center();
        needle.moveTo(c + QPointF(4, -4));
        needle.lineTo(c + QPointF(1.5, 1.5));
        needle.lineTo(c + QPointF(-4, 4));
        needle.lineTo(c + QPointF(-1.5, -1.5));
        needle.closeSubpath();
        painter.drawPath(needle);
    } else {
        const QRectF page = box.adjusted(4, 1, -4, -1);
        painter.drawRect(page);
        for (int i = 1; i <= 3; ++i)
            painter.drawLine(
                QPointF(page.left() + 3, page.top() + 4.5 * i), QPointF(page.right() - 3, page.top() + 4.5 * i));
    }
}
