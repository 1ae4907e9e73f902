#include "ThemeColorData.h"

#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace kit {
namespace {

const ThemeColorData& paletteOf(veneer::EngineContext* engine)
{
    if (engine)
        return engine->singleton<ThemeColorData>("kit.defaultTheme");
    static const ThemeColorData outsideEngines;
    return outsideEngines;
}

} // namespace

QString css(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString textStyle(const QColor& color, int fontSize, int weight)
{
    QString out = QStringLiteral("color: %1; font-size: %2px;").arg(css(color)).arg(fontSize);
    if (weight > 0)
        out += QStringLiteral(" font-weight: %1;").arg(weight);
    return out;
}

ThemeColorData::ThemeColorData()
{
    namespace p = palette;
    // Slot by slot: the gradient slots (23 and 24) hold no single colour.
    colors_ = { p::accent, p::buttonFill, p::buttonFill, p::text, p::secondaryText, p::secondaryText, p::navFill,
        p::success, p::danger, p::white, p::lightGrey, p::hairline, p::inputFill, p::white, p::lighterGrey, p::white,
        p::black, p::hairline, p::hairline, p::cardFill, p::secondaryText, p::disabledFill, QColor(), QColor(),
        p::hairline, p::darkOlive, p::inputFill, p::inputFill, p::white };
    gradients_.resize(kSlots);
    gradients_[22] = p::list(p::fadeInWhite);
    gradients_[23] = p::list(p::accentGradient);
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
    return paletteOf(veneer::EngineContext::current());
}

const ThemeColorData& CTheme::of(const QWidget* context)
{
    return paletteOf(shell::EngineRef::of(context).get());
}

QString LinearGradient::styleSheet() const
{
    QString stops;
    for (int i = 0; i < colors.size(); ++i)
        stops += QStringLiteral(", stop:%1 %2")
                     .arg(colors.size() > 1 ? double(i) / (colors.size() - 1) : 0.0)
                     .arg(css(colors.at(i)));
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

void BoxDecoration::paint(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool bordered = borderColor && borderWidth > 0;
    const double inset = bordered ? borderWidth / 2 : 0;
    const QRectF box = rect.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (fill)
        painter.fillPath(path, *fill);
    if (bordered) {
        painter.setPen(QPen(*borderColor, borderWidth));
        painter.drawPath(path);
    }
    painter.restore();
}

BoxDecoration DecorationFactory::fillBorderDecoration()
{
    const ThemeColorData& theme = CTheme::defaultTheme();
    return { theme.inputFill(), theme.hairline(), 1.5, Radius::box };
}

BoxDecoration DecorationFactory::fillBorderDecorationForNav()
{
    return { CTheme::defaultTheme().navFill(), std::nullopt, 0, Radius::box };
}

BoxDecoration DecorationFactory::fillGradientDecoration()
{
    return { std::nullopt, CTheme::defaultTheme().mainText(), 1.5, Radius::box };
}

BoxDecoration DecorationFactory::borderDecoration(
    std::optional<QColor> borderColor, double borderWidth, std::optional<QColor> color, bool isCheck)
{
    const ThemeColorData& theme = CTheme::defaultTheme();
    const QColor border = borderColor ? *borderColor : (isCheck ? theme.mainText() : theme.hairline());
    return { color, border, borderWidth, Radius::box };
}

BoxDecoration DecorationFactory::inputDecoration(std::optional<QColor> color, double radius)
{
    return { color ? *color : CTheme::defaultTheme().inputFill(), std::nullopt, 0, radius };
}

BoxShadow DecorationFactory::boxShadowAround()
{
    QColor shadow = CTheme::defaultTheme().black();
    shadow.setAlpha(15);
    return { shadow, 15, 0, QPointF(0, 0) };
}

} // namespace kit
