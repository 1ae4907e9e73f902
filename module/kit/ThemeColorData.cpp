#include "ThemeColorData.h"

#include "veneer/EngineContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>

namespace kit {
namespace {

QColor argb(const QString& hex)
{
    return QColor::fromRgba(QRgb(hex.mid(2).toUInt(nullptr, 16)));
}

QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

ThemeColorData::ThemeColorData()
{
    QFile file(QStringLiteral(":/kit/palette.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the kit palette is missing from the module's resources");
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        QList<QColor> pair;
        for (const QJsonValue& c : o.value("colors").toArray())
            pair.append(argb(c.toString()));
        colors_.append(o.contains("color") ? argb(o.value("color").toString()) : QColor());
        gradients_.append(pair);
    }
}

QColor ThemeColorData::color(int slot) const
{
    return colors_.value(slot - 1);
}

QList<QColor> ThemeColorData::gradient(int slot) const
{
    return gradients_.value(slot - 1);
}

const ThemeColorData& CTheme::defaultTheme()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    Q_ASSERT_X(engine, "CTheme", "the kit palette is per engine");
    return engine->singleton<ThemeColorData>("kit.defaultTheme");
}

QString LinearGradient::styleSheet() const
{
    QString stops;
    for (int i = 0; i < colors.size(); ++i)
        stops += QStringLiteral(", stop:%1 %2").arg(colors.size() > 1 ? double(i) / (colors.size() - 1) : 0.0).arg(css(colors.at(i)));
    return horizontal ? QStringLiteral("qlineargradient(x1:0, y1:0.5, x2:1, y2:0.5%1)").arg(stops)
                      : QStringLiteral("qlineargradient(x1:0.5, y1:0, x2:0.5, y2:1%1)").arg(stops);
}

QString BoxDecoration::styleSheet() const
{
    QString out = QStringLiteral("background: %1; border-radius: %2px;")
                      .arg(fill ? css(*fill) : QStringLiteral("transparent"))
                      .arg(radius);
    if (borderColor && borderWidth > 0)
        out += QStringLiteral(" border: %1px solid %2;").arg(borderWidth).arg(css(*borderColor));
    else
        out += QStringLiteral(" border: none;");
    return out;
}

BoxDecoration DecorationFactory::fillBorderDecoration()
{
    return { QColor::fromRgba(0xFFF2F2F2), QColor::fromRgba(0x1A2D2C2E), 1.5, 12 };
}

BoxDecoration DecorationFactory::fillBorderDecorationForNav()
{
    return { QColor::fromRgba(0x0D201F22), std::nullopt, 0, 12 };
}

BoxDecoration DecorationFactory::fillGradientDecoration()
{
    return { std::nullopt, QColor::fromRgba(0xFF201F22), 1.5, 12 };
}

BoxDecoration DecorationFactory::borderDecoration(std::optional<QColor> borderColor, double borderWidth,
                                                  std::optional<QColor> color, bool isCheck)
{
    const QColor border = borderColor ? *borderColor : QColor::fromRgba(isCheck ? 0xFF201F22 : 0x1A2D2C2E);
    return { color, border, borderWidth, 12 };
}

BoxDecoration DecorationFactory::inputDecoration(std::optional<QColor> color, double radius)
{
    return { color ? *color : QColor::fromRgba(0xFFF2F2F2), std::nullopt, 0, radius };
}

BoxShadow DecorationFactory::boxShadowAround()
{
    return { QColor(0, 0, 0, 15), 15, 0, QPointF(0, 0) };
}

} // namespace kit
