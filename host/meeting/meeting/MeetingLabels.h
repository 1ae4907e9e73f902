#pragma once
// The meeting screens' labels: plain text (never markup, whatever the server
// or the module sends), a pixel size, a weight and a text colour.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace MeetingLabels {
QLabel* plainLabel(const QString& text, int pixels, const QColor& colour, bool bold, QWidget* parent);
}
