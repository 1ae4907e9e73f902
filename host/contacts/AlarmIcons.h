#pragma once
// The recent-chat rows' placeholder pictures by their asset names, drawn in
// code (a tinted tile with a sign). An unknown name gives a plain grey tile.
// Main thread only (pictures are kept per name and size).
#include <QImage>
#include <QString>

class QColor;

class AlarmIcons {
public:
    static QImage image(const QString& name, const QSize& size);
    // Whether a picture of that asset name is drawn here (else image() gives
    // the grey tile and a caller falls back to a symbol).
    static bool exists(const QString& name);
    // A system symbol by name (SystemSymbol's), in one colour on a square of
    // pointSize; a null image for an unknown name.
    static QImage symbol(const QString& name, int pointSize, const QColor& tint);
};
