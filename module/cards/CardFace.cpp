#include "cards/CardFace.h"

#include "cards/generated/card_faces_json.h"
#include "kit/Palette.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>

namespace cards {
namespace {

struct Picture {
    QString path;
    QString tone;
};

const QHash<QString, Picture>& pictures()
{
    static const QHash<QString, Picture> table = [] {
        QHash<QString, Picture> out;
        const QJsonArray rows = QJsonDocument::fromJson(kCardFacesJson).object().value("pictures").toArray();
        for (const QJsonValue& row : rows) {
            const QJsonObject o = row.toObject();
            out.insert(o.value("cardTypeId").toString(), { o.value("picture").toString(), o.value("tone").toString() });
        }
        return out;
    }();
    return table;
}

// The face pictures are drawn here in their tones (a portrait picture turned
// a quarter and stretched comes to a diagonal band of its colours); a picture
// file of the same path in the app's resources takes their place.
QList<QColor> toneColours(const QString& tone)
{
    if (tone == QLatin1String("orangeFace"))
        return { palette::orange53, palette::orange40 };
    if (tone == QLatin1String("visaFace"))
        return { palette::blue53, palette::finance::darkBlue };
    if (tone == QLatin1String("masterFace"))
        return { palette::red55, palette::orange50 };
    return { palette::slate46, palette::slate27 };
}

QString toneOf(const QString& path)
{
    for (const Picture& picture : pictures())
        if (picture.path == path)
            return picture.tone;
    return {};
}

std::optional<QPixmap> pictureFile(const QString& path)
{
    QPixmap pixmap(QStringLiteral(":/") + path);
    if (pixmap.isNull())
        return std::nullopt;
    return pixmap.transformed(QTransform().rotate(-90));
}

void paintBackground(
    QPainter& p, const QPainterPath& face, const QRectF& box, const std::optional<QString>& picture, bool diagonal)
{
    if (picture) {
        if (auto file = pictureFile(*picture)) {
            p.save();
            p.setClipPath(face);
            p.drawPixmap(box, *file, QRectF(file->rect()));
            p.restore();
            return;
        }
        const QList<QColor> tones = toneColours(toneOf(*picture));
        QLinearGradient band(box.topLeft(), box.bottomRight());
        band.setColorAt(0, tones.at(0));
        band.setColorAt(1, tones.at(1));
        p.fillPath(face, band);
        return;
    }
    QLinearGradient dark(box.topLeft(), diagonal ? box.bottomRight() : box.topRight());
    dark.setColorAt(0, palette::slate34);
    dark.setColorAt(1, palette::blue11);
    p.fillPath(face, dark);
}

// The diagonal sheen: white at the given opacities at stops 0, 0.35, 0.65, 1,
// from (-1, -0.6) to (0.6, 1) in alignment units of the box.
void paintSheen(QPainter& p, const QPainterPath& face, const QRectF& box, double first)
{
    const auto at = [&](double ax, double ay) {
        return QPointF(box.center().x() + ax * box.width() / 2, box.center().y() + ay * box.height() / 2);
    };
    QLinearGradient sheen(at(-1, -0.6), at(0.6, 1));
    const auto white = [](double alpha) {
        QColor c = palette::white;
        c.setAlphaF(alpha);
        return c;
    };
    sheen.setColorAt(0, white(first));
    sheen.setColorAt(0.35, white(0));
    sheen.setColorAt(0.65, white(0.06));
    sheen.setColorAt(1, white(0));
    p.fillPath(face, sheen);
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

std::optional<QString> CardFace::extractCardTypeId(const QString& typeId, const QString& brand)
{
    if (!typeId.isEmpty())
        return typeId;
    const QString upper = brand.toUpper();
    if (upper.contains(QLatin1String("MASTER")))
        return QStringLiteral("1");
    if (upper.contains(QLatin1String("VISA")))
        return QStringLiteral("111028");
    return std::nullopt;
}

std::optional<QString> CardFace::imageAssetById(const QString& typeId)
{
    const auto it = pictures().constFind(typeId);
    if (it == pictures().constEnd())
        return std::nullopt;
    return it->path;
}

QString CardFace::formatCardNumber(const QString& number, QChar separator)
{
    if (number.size() < 16)
        return number;
    QString out;
    for (int i = 0; i < 12; i += 4)
        out += number.mid(i, 4) + separator;
    return out + number.mid(12);
}

CardVisual::CardVisual(Face face, QWidget* parent)
    : QWidget(parent)
    , face_(std::move(face))
{
    setObjectName(QStringLiteral("cardVisual"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (auto id = CardFace::extractCardTypeId(face_.cardTypeId, face_.brand))
        picture_ = CardFace::imageAssetById(*id);
    QSizePolicy policy(QSizePolicy::Expanding, face_.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    policy.setHeightForWidth(!face_.height);
    setSizePolicy(policy);
    if (face_.height)
        setFixedHeight(*face_.height);
}

QString CardVisual::numberLine() const
{
    if (face_.showDetails && !face_.cardNumber.isEmpty())
        return CardFace::formatCardNumber(face_.cardNumber);
    return QStringLiteral("X00X X00X X00X X00X");
}

QString CardVisual::holderLine() const
{
    return face_.showDetails && !face_.holderName.isEmpty() ? face_.holderName.toUpper() : QString();
}

int CardVisual::heightForWidth(int width) const
{
    return face_.height ? *face_.height : qRound(width / 1.586);
}

QSize CardVisual::sizeHint() const
{
    return { 320, heightForWidth(320) };
}

void CardVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = face_.height ? std::min<double>(*face_.height, height()) : height();
    const QRectF box(0, 0, w, h);
    QPainterPath face;
    face.addRoundedRect(box, face_.radius, face_.radius);

    paintBackground(p, face, box, picture_, true);
    if (!picture_) {
        QFont brandFont = p.font();
        brandFont.setBold(true);
        brandFont.setPixelSize(std::max(12, int(h * 0.14)));
        p.setFont(brandFont);
        p.setPen(palette::whiteAlpha35);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("Tolvana"));
    }
    p.save();
    p.setClipPath(face);
    paintSheen(p, face, box, 0.22);
    const QRectF glow(-0.06 * w, -0.1 * h, w - 0.12 * w + 0.06 * w, h - 0.2 * h + 0.1 * h);
    QRadialGradient highlight(
        QPointF(glow.center().x() - 0.25 * glow.width(), glow.center().y() - 0.25 * glow.height()),
        1.2 * std::min(glow.width(), glow.height()) / 2);
    highlight.setColorAt(0, withAlpha(palette::white, 0.15));
    highlight.setColorAt(1, withAlpha(palette::white, 0));
    p.fillRect(glow, highlight);
    QLinearGradient shade(QPointF(0, h * 0.8), QPointF(0, h));
    shade.setColorAt(0, withAlpha(palette::black, 0));
    shade.setColorAt(1, withAlpha(palette::black, 0.1));
    p.fillRect(QRectF(0, h * 0.8, w, h * 0.2), shade);
    p.restore();

    // The chip with its lines.
    const QRectF chip(0.1 * w, 0.4 * h, 0.11 * w, 0.13 * h);
    const double chipRadius = std::max(2.0, 0.15 * chip.height());
    QPainterPath chipPath;
    chipPath.addRoundedRect(chip, chipRadius, chipRadius);
    p.fillPath(chipPath.translated(0, 1), withAlpha(palette::black, 0.15));
    QLinearGradient gold(chip.topLeft(), chip.bottomRight());
    gold.setColorAt(0, palette::amber67);
    gold.setColorAt(0.3, palette::orange61);
    gold.setColorAt(0.7, palette::amber53);
    gold.setColorAt(1, palette::orange55);
    p.fillPath(chipPath, gold);
    p.save();
    p.translate(chip.topLeft());
    QPen line(withAlpha(palette::orange37, 0.6), 0.8);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    const double cw = chip.width();
    const double ch = chip.height();
    p.drawLine(QPointF(0, ch / 2), QPointF(cw, ch / 2));
    p.drawLine(QPointF(cw / 2, 0), QPointF(cw / 2, ch));
    for (double y : { ch / 3, 2 * ch / 3 }) {
        p.drawLine(QPointF(0, y), QPointF(cw / 3, y));
        p.drawLine(QPointF(2 * cw / 3, y), QPointF(cw, y));
    }
    p.drawRoundedRect(QRectF(cw / 3, ch / 3, cw / 3, ch / 3), 1, 1);
    p.restore();

    QFont numberFont = p.font();
    numberFont.setBold(false);
    numberFont.setWeight(QFont::Medium);
    numberFont.setPixelSize(std::max(6, int(0.06 * h)));
    numberFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(numberFont);
    p.setPen(palette::white);
    p.drawText(QPointF(0.1 * w, h - 0.28 * h), numberLine());
    const QString holder = holderLine();
    if (!holder.isEmpty()) {
        QFont holderFont = numberFont;
        holderFont.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        holderFont.setPixelSize(std::max(8, int(0.06 * h)));
        p.setFont(holderFont);
        p.setPen(withAlpha(palette::black, 0.25));
        p.drawText(QPointF(0.1 * w + 1, h - 0.08 * h + 1), holder);
        p.setPen(withAlpha(palette::white, 0.9));
        p.drawText(QPointF(0.1 * w, h - 0.08 * h), holder);
    }
}

MiniCardVisual::MiniCardVisual(const QString& cardTypeId, const QString& brand, int width, int height, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("miniCard"));
    if (auto id = CardFace::extractCardTypeId(cardTypeId, brand))
        picture_ = CardFace::imageAssetById(*id);
    setFixedSize(width, height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniCardVisual::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
    QPainterPath face;
    face.addRoundedRect(box, 6, 6);
    p.fillPath(face.translated(0, 1), withAlpha(palette::black, 0.12));
    paintBackground(p, face, box, picture_, false);
    p.save();
    p.setClipPath(face);
    paintSheen(p, face, box, 0.2);
    p.restore();
    const QRectF chip(
        box.left() + 0.08 * box.width(), box.top() + 0.38 * box.height(), 0.16 * box.width(), 0.2 * box.height());
    QPainterPath chipPath;
    chipPath.addRoundedRect(chip, 2, 2);
    p.fillPath(chipPath.translated(0, 0.5), withAlpha(palette::black, 0.1));
    QLinearGradient gold(chip.topLeft(), chip.topRight());
    gold.setColorAt(0, palette::amber67);
    gold.setColorAt(0.5, palette::amber53);
    gold.setColorAt(1, palette::orange55);
    p.fillPath(chipPath, gold);
}

} // namespace cards
