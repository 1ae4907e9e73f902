#include "finance/MiniCardVisual.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace finance {

QString MiniCardVisual::typeIdFor(const QString& cardTypeId, const QString& label)
{
    if (!cardTypeId.isEmpty())
        return cardTypeId;
    const QString upper = label.toUpper();
    if (upper == QLatin1String("MASTER"))
        return QStringLiteral("1");
    if (upper == QLatin1String("VISA"))
        return QStringLiteral("111028");
    return {};
}

MiniCardVisual::MiniCardVisual(
    const QString& cardTypeId, const QString& label, double width, double height, QWidget* parent)
    : QWidget(parent)
    , typeId_(typeIdFor(cardTypeId, label))
    , label_(label)
{
    setObjectName(QStringLiteral("miniCard"));
    setFixedSize(int(width), int(height));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniCardVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath face;
    face.addRoundedRect(box, 8, 8);
    // The pictures of the four card types are not part of the app yet: every
    // card shows the face drawn for a card without a picture.
    QLinearGradient grey(box.topLeft(), box.bottomRight());
    grey.setColorAt(0, QColor(0x4B, 0x55, 0x63));
    grey.setColorAt(1, QColor(0x1F, 0x29, 0x37));
    p.fillPath(face, grey);
    QLinearGradient gloss(box.topLeft(), box.center());
    gloss.setColorAt(0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(face, gloss);
    const QRectF chip(
        box.left() + box.width() * 0.12, box.top() + box.height() * 0.3, box.width() * 0.18, box.height() * 0.24);
    QPainterPath chipPath;
    chipPath.addRoundedRect(chip, 2, 2);
    p.fillPath(chipPath, QColor(0xD4, 0xA5, 0x3C));
    QFont font = p.font();
    font.setPixelSize(std::max(8, int(box.height() / 6)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignRight | Qt::AlignBottom, label_.toUpper());
}

} // namespace finance
