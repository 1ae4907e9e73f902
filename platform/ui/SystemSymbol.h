#pragma once
// The phone's system symbols by name ("plus", "person.2.fill",
// "magnifyingglass", "chevron.left", "bell", "bell.slash"), drawn as lines
// and shapes in one colour on a square of the point size, at twice the
// pixels; a null image for any other name.
#include <QColor>
#include <QImage>
#include <QString>

class SystemSymbol {
public:
    static QImage image(const QString& name, int pointSize, const QColor& tint);
};
