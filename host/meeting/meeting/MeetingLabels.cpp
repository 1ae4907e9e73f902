#include "meeting/meeting/MeetingLabels.h"

#include <QLabel>

namespace MeetingLabels {

QLabel* plainLabel(const QString& text, int pixels, const QColor& colour, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace MeetingLabels
