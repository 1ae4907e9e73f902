#include "finance/MiniCardVisual.h"

#include "kit/Palette.h"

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
    grey.setColorAt(0, palette::slate34);
    grey.setColorAt(1, palette::blue17);
    p.fillPath(face, grey);
    QLinearGradient gloss(box.topLeft(), box.center());
    gloss.setColorAt(0, palette::whiteAlpha24);
    gloss.setColorAt(1, palette::clearWhite);
    p.fillPath(face, gloss);
    const QRectF chip(
        box.left() + box.width() * 0.12, box.top() + box.height() * 0.3, box.width() * 0.18, box.height() * 0.24);
    QPainterPath chipPath;
    chipPath.addRoundedRect(chip, 2, 2);
    p.fillPath(chipPath, palette::amber53);
    QFont font = p.font();
    font.setPixelSize(std::max(8, int(box.height() / 6)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(palette::whiteAlpha86);
    p.drawText(box.adjusted(6, 4, -6, -4), Qt::AlignRight | Qt::AlignBottom, label_.toUpper());
}

} // namespace finance
