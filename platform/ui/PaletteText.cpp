#include "PaletteText.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

QString paletteCss(const QColor& color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb).toUpper();
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QColor paletteColor(QStringView name, std::span<const PaletteEntry> table)
{
    const QByteArray key = name.toLatin1();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
        [](const PaletteEntry& entry, const QByteArray& k) { return std::strcmp(entry.name, k.constData()) < 0; });
    if (it == table.end() || key != it->name)
        return {};
    return it->color;
}

QString paletteSheet(QStringView text, std::span<const PaletteEntry> table)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const bool startsName = c == u'@' && i + 1 < text.size() && text.at(i + 1).isLetter()
            && (i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == u'.'));
        if (!startsName) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size()
            && (text.at(end).isLetterOrNumber()
                || (text.at(end) == u'.' && end + 1 < text.size() && text.at(end + 1).isLetter())))
            ++end;
        const QStringView name = text.mid(i + 1, end - i - 1);
        const QColor color = paletteColor(name, table);
        if (color.isValid()) {
            out += paletteCss(color);
        } else {
            qWarning() << "no palette colour" << name;
            out += text.mid(i, end - i);
        }
        i = end;
    }
    return out;
}
