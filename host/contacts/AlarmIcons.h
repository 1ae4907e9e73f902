#pragma once
// The recent-chat rows' placeholder pictures by their asset names, drawn in
// code (a tinted tile with a sign). An unknown name gives a plain grey tile.
// Main thread only (pictures are kept per name and size).
#include <QImage>
#include <QString>

class AlarmIcons {
public:
    static QImage image(const QString& name, const QSize& size);
};
