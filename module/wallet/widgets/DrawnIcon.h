#pragma once
// The wallet's small icons drawn in place of their pictures when the asset
// files are not in the build: the scan frame, the copy sheets, the open and
// closed eye, the password-strength bars, the approval tick
// and the ban sign. `iconOrDrawn` takes the asset when it exists.
#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <functional>

// A square icon drawn in one colour; taps go to what lies under it.
class DrawnSquare : public QWidget {
protected:
    DrawnSquare(int size, QColor color, QWidget* parent);
    QColor color_;
};

class DrawnIcon : public DrawnSquare {
public:
    enum class Kind { scan, copy, eyeOpen, eyeClosed, strength1, strength2, strength3, approve, ban };

    DrawnIcon(Kind kind, int size, QColor color, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }

    // The asset at `path` when the build has it, else the drawn `kind`; the
    // widget carries the path in the property "assetPath" either way.
    static QWidget* iconOrDrawn(const QString& path, Kind kind, int size, QColor color, QWidget* parent = nullptr);
    // The asset at `path` when the build has it, else what `drawn` makes;
    // the widget carries the path in the property "assetPath" either way.
    // The drawn icons of the wallet's other screens come through here too.
    static QWidget* assetOr(const QString& path, int size, QWidget* parent, const std::function<QWidget*()>& drawn);
    // A check mark's tick inside `r`.
    static QPainterPath tick(const QRectF& r);
    // The strength picture of a level 1 to 3, drawn as its bars.
    static QPixmap strengthPicture(int level, int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
};
