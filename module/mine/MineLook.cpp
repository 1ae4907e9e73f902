#include "mine/MineLook.h"

#include "kit/FinanceLook.h"

#include <QLabel>

namespace mine {

QLabel* mineLabel(const QString& name, const QString& text, int size, const QColor& colour, bool bold,
    Qt::Alignment alignment, bool wrap)
{
    QLabel* label = finance::textLabel(text, colour, size, bold ? 700 : 400);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    return label;
}

QWidget* roundedBox(const QString& name, const QString& background, int radius)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; border-radius: %3px; }")
            .arg(QString(name).replace(QLatin1Char('.'), QLatin1String("\\.")), background)
            .arg(radius));
    return box;
}

} // namespace mine
