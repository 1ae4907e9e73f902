#include "chat/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {
QString withLineSeparators(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}
} // namespace

WrappedText::WrappedText(const QFont& font, const QString& text, double width)
    : layout_(withLineSeparators(text), font)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    // Lines stand on whole pixels with the font's leading between them, as
    // the platform's own text drawing places them.
    const double leading = QFontMetricsF(font).leading();
    double height = -leading;
    double widest = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(std::max(0.0, width));
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_.endLayout();
    size_ = QSizeF(widest, std::max(0.0, height));
}

QStringList WrappedText::lines() const
{
    QStringList out;
    const QString text = layout_.text();
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        QString part = text.mid(line.textStart(), line.textLength());
        if (part.endsWith(QChar::LineSeparator))
            part.chop(1);
        out << part;
    }
    return out;
}

void WrappedText::draw(QPainter& painter, const QPointF& topLeft) const
{
    layout_.draw(&painter, topLeft);
}
