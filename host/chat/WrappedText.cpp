#include "chat/WrappedText.h"

#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <cmath>
#include <deque>

namespace {
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

// A letter of a line's own: its width and how far it reaches above and below
// the baseline, as the font engine lays it out.
struct Extent {
    double advance = 0;
    double ascent = 0;
    double descent = 0;
};

Extent extentOf(const QFont& font, const QString& text)
{
    // A space after it: the engine reads the bounds of a line's last glyph
    // (for a colour picture, its image once more), and the space's are at hand.
    QTextLayout alone(text + u' ', font);
    // Kept shaped past the layout: where the picture ends is read from it.
    alone.setCacheEnabled(true);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    alone.setTextOption(option);
    alone.beginLayout();
    QTextLine line = alone.createLine();
    line.setLineWidth(1e6);
    alone.endLayout();
    return { line.cursorToX(int(text.size())), line.ascent(), line.descent() };
}

// The stand-in breaks lines as a picture does (before and after it, not
// before closing marks) and comes from the font itself, so it adds no other
// font's height to its line.
constexpr char16_t kStandIns[] = { 0x263A, 0x2014 };

constexpr int kPicturesPerFont = 4000;
// A drawn picture is a few kilobytes: enough for the rows of a few screens.
constexpr int kDrawnPerFont = 512;
constexpr int kFonts = 8;

// A picture as drawn once in one colour at one place within a pixel across
// (the engine places colour glyphs to a fraction of a pixel across, on whole
// pixels downwards), with room around it for whatever the glyph reaches past
// its box.
struct Drawn {
    QImage image;
    QPoint origin; // the pixel of the baseline's left end inside the image
};

struct DrawnKey {
    QString picture;
    QRgb color;
    int dx; // the baseline's place within its pixel across, in 64ths
    bool operator==(const DrawnKey&) const = default;
};

size_t qHash(const DrawnKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.picture, key.color, key.dx);
}

struct FontPictures {
    QFont font;
    QChar standIn; // null: the font has none, pictures are laid out as they are
    double standInAdvance = 0;
    QHash<QString, Extent> pictures;
    QHash<DrawnKey, Drawn> drawn;
};

// Main thread only, as the layout is.
thread_local std::deque<FontPictures> known;
thread_local int shapedAlone = 0;
thread_local int drawnImages = 0;

struct DrawingKey {
    QFont font;
    double width;
    QString text;
    bool operator==(const DrawingKey&) const = default;
};

size_t qHash(const DrawingKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.font, key.width, key.text);
}

// A few screens' rows: each holds its glyphs, a few kilobytes.
constexpr int kKeptForDrawing = 128;
thread_local QCache<DrawingKey, WrappedText> keptForDrawing { kKeptForDrawing };

// What is kept holds fonts and shaped glyphs: let go while the application,
// and its fonts, still are.
void keepUntilTheApplicationGoes()
{
    thread_local bool registered = false;
    if (!registered && QCoreApplication::instance()) {
        registered = true;
        qAddPostRoutine(WrappedText::forgetPictures);
    }
}

FontPictures& picturesOf(const QFont& font)
{
    keepUntilTheApplicationGoes();
    for (FontPictures& f : known)
        if (f.font == font)
            return f;
    if (known.size() >= kFonts)
        known.pop_front();
    FontPictures& f = known.emplace_back();
    f.font = font;
    const QRawFont raw = QRawFont::fromFont(font);
    for (char16_t c : kStandIns) {
        if (raw.isValid() && raw.supportsCharacter(QChar(c))) {
            f.standIn = QChar(c);
            f.standInAdvance = extentOf(font, QString(f.standIn)).advance;
            break;
        }
    }
    return f;
}

const Extent& pictureExtent(FontPictures& f, const QString& picture)
{
    auto it = f.pictures.constFind(picture);
    if (it != f.pictures.constEnd())
        return *it;
    if (f.pictures.size() >= kPicturesPerFont) {
        f.pictures.clear();
        f.drawn.clear();
    }
    ++shapedAlone;
    return *f.pictures.insert(picture, extentOf(f.font, picture));
}

const Drawn& drawnPicture(FontPictures& f, const DrawnKey& key)
{
    auto it = f.drawn.constFind(key);
    if (it != f.drawn.constEnd())
        return *it;
    if (f.drawn.size() >= kDrawnPerFont)
        f.drawn.clear();
    const Extent& extent = pictureExtent(f, key.picture);
    const int room = std::max(4, f.font.pixelSize() / 2);
    Drawn d;
    d.origin = QPoint(room, room + int(std::ceil(extent.ascent)));
    d.image = QImage(int(std::ceil(extent.advance)) + 2 * room,
        int(std::ceil(extent.ascent) + std::ceil(extent.descent)) + 2 * room, QImage::Format_ARGB32_Premultiplied);
    d.image.fill(Qt::transparent);
    QPainter painter(&d.image);
    painter.setFont(f.font);
    painter.setPen(QColor::fromRgba(key.color));
    painter.drawText(QPointF(d.origin) + QPointF(key.dx / 64.0, 0), key.picture);
    painter.end();
    ++drawnImages;
    return *f.drawn.insert(key, std::move(d));
}

// Pictures take a code point beyond the first plane or a picture's marks.
bool mayHoldPictures(const QString& text)
{
    for (const QChar c : text)
        if (c.isHighSurrogate() || c.unicode() == 0xFE0F || c.unicode() == 0x20E3)
            return true;
    return false;
}

// A regional indicator alone: half of a flag.
bool isHalfFlag(QStringView cluster)
{
    if (cluster.size() != 2 || !cluster[0].isHighSurrogate() || !cluster[1].isLowSurrogate())
        return false;
    const char32_t point = QChar::surrogateToUcs4(cluster[0], cluster[1]);
    return point >= 0x1F1E6 && point <= 0x1F1FF;
}

// The text's grapheme clusters, each as [start, end). The boundary finder
// splits a flag that follows another picture into its two regional
// indicators, which the engine shapes as one flag: a lone indicator is
// joined to the lone indicator after it, two by two from the first.
QList<std::pair<qsizetype, qsizetype>> clustersOf(const QString& text)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    bool halfFlagOpen = false;
    for (qsizetype end = clusters.toNextBoundary(); end > start; end = clusters.toNextBoundary()) {
        const bool half = isHalfFlag(QStringView(text).mid(start, end - start));
        if (half && halfFlagOpen) {
            out.last().second = end;
            halfFlagOpen = false;
        } else {
            out.append({ start, end });
            halfFlagOpen = half;
        }
        start = end;
    }
    return out;
}

bool isPicture(QStringView cluster)
{
    for (qsizetype i = 0; i < cluster.size(); ++i) {
        const char16_t c = cluster[i].unicode();
        if (c == 0xFE0F || c == 0x20E3)
            return true;
        if (QChar::isHighSurrogate(c) && i + 1 < cluster.size() && cluster[i + 1].isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, cluster[i + 1].unicode());
            if (point >= 0x1F000 && point <= 0x1FAFF)
                return true;
        }
    }
    return false;
}
} // namespace

WrappedText::WrappedText(const QFont& font, const QString& text, double width, bool keepShaped)
    : font_(font)
{
    const QString shown = withLineSeparators(text);
    QList<QTextLayout::FormatRange> standIns;
    QString laid;
    if (mayHoldPictures(shown)) {
        FontPictures& fontPictures = picturesOf(font);
        if (!fontPictures.standIn.isNull()) {
            laid.reserve(shown.size());
            for (const auto& [start, end] : clustersOf(shown)) {
                const QStringView cluster = QStringView(shown).mid(start, end - start);
                if (isPicture(cluster)) {
                    const QString picture = cluster.toString();
                    const Extent& extent = pictureExtent(fontPictures, picture);
                    QTextLayout::FormatRange range;
                    range.start = int(laid.size());
                    range.length = 1;
                    range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                    range.format.setFontLetterSpacing(extent.advance - fontPictures.standInAdvance);
                    range.format.setForeground(Qt::transparent);
                    standIns << range;
                    pictures_ << Picture { int(laid.size()), picture, extent.ascent, extent.descent, {} };
                    laid += fontPictures.standIn;
                } else {
                    laid += cluster;
                }
            }
        }
    }
    if (pictures_.isEmpty())
        laid = shown;
    layout_.setText(laid);
    layout_.setFont(font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.setFormats(standIns);
    layout_.setCacheEnabled(keepShaped);
    // Lines stand on whole pixels with the font's leading between them, as
    // the platform's own text drawing places them. A line is as tall as its
    // tallest letter: a picture's own font may reach higher or lower than
    // the stand-in's.
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    double widest = 0;
    qsizetype next = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(std::max(0.0, width));
        double ascent = line.ascent();
        double descent = line.descent();
        const qsizetype first = next;
        const int end = line.textStart() + line.textLength();
        for (; next < pictures_.size() && pictures_.at(next).at < end; ++next) {
            ascent = std::max(ascent, pictures_.at(next).ascent);
            descent = std::max(descent, pictures_.at(next).descent);
        }
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height + ascent - line.ascent()));
        for (qsizetype i = first; i < next; ++i) {
            Picture& p = pictures_[i];
            int at = p.at;
            int after = p.at + 1;
            // The left end whichever way the line runs.
            const double x = std::min(line.cursorToX(&at), line.cursorToX(&after));
            p.origin = QPointF(x, height + ascent);
        }
        height += first == next ? line.height() : std::ceil(ascent + descent);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_.endLayout();
    size_ = QSizeF(widest, std::max(0.0, height));
}

QStringList WrappedText::lines() const
{
    QStringList out;
    const QString text = layout_.text();
    qsizetype next = 0;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        QString part;
        for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
            if (next < pictures_.size() && pictures_.at(next).at == at)
                part += pictures_.at(next++).text;
            else
                part += text.at(at);
        }
        if (part.endsWith(QChar::LineSeparator))
            part.chop(1);
        out << part;
    }
    return out;
}

void WrappedText::draw(QPainter& painter, const QPointF& topLeft) const
{
    layout_.draw(&painter, topLeft);
    if (pictures_.isEmpty())
        return;
    painter.save();
    // Drawn once and kept where the picture lands on whole device pixels, as
    // the engine places a colour glyph; elsewhere drawn as text each time.
    if (painter.worldTransform().type() <= QTransform::TxTranslate && painter.device()
        && painter.device()->devicePixelRatioF() == 1.0) {
        FontPictures& fontPictures = picturesOf(font_);
        const QTransform world = painter.worldTransform();
        const QRgb color = painter.pen().color().rgba();
        painter.resetTransform();
        for (const Picture& p : pictures_) {
            const QPointF device = world.map(topLeft + p.origin);
            // In 64ths of a pixel. The engine puts a colour glyph on the
            // nearest whole pixel downwards, so only its place across makes
            // another image.
            const qint64 x = qint64(std::llround(device.x() * 64));
            const qint64 y = qint64(std::llround(device.y() * 64));
            const QPoint whole(int(x >> 6), int((y + 32) >> 6));
            const DrawnKey key { p.text, color, int(x & 63) };
            const Drawn& d = drawnPicture(fontPictures, key);
            painter.drawImage(whole - d.origin, d.image);
        }
    } else {
        painter.setFont(font_);
        for (const Picture& p : pictures_)
            painter.drawText(topLeft + p.origin, p.text);
    }
    painter.restore();
}

const WrappedText& WrappedText::forDrawing(const QFont& font, const QString& text, double width)
{
    keepUntilTheApplicationGoes();
    DrawingKey key { font, width, text };
    if (const WrappedText* kept = keptForDrawing.object(key))
        return *kept;
    auto* laid = new WrappedText(font, text, width, true);
    keptForDrawing.insert(key, laid);
    return *laid;
}

void WrappedText::forgetPictures()
{
    known.clear();
    keptForDrawing.clear();
}

int WrappedText::picturesShaped()
{
    return shapedAlone;
}

int WrappedText::picturesDrawn()
{
    return drawnImages;
}
