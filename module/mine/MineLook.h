#pragma once
// The mine screens' shared parts: named plain-text labels and rounded boxes
// drawn by their style sheet.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace mine {

QLabel* mineLabel(const QString& name, const QString& text, int size, const QColor& colour, bool bold = false,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool wrap = false);
QWidget* roundedBox(const QString& name, const QString& background, int radius);

} // namespace mine
