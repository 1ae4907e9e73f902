#pragma once
// A small card face: the card picture of the card's type when the app has
// one, else a dark grey gradient face; a light gloss and a small gold chip
// over it. The type comes from the type id, or, without one, from the
// upper-cased label ("MASTER", "VISA"). Reacts to no taps.
#include <QWidget>

namespace finance {

class MiniCardVisual : public QWidget {
public:
    MiniCardVisual(
        const QString& cardTypeId, const QString& label, double width, double height, QWidget* parent = nullptr);
    // The type id the face is drawn for ("1" for MASTER, "111028" for VISA; empty when none).
    QString typeId() const { return typeId_; }
    static QString typeIdFor(const QString& cardTypeId, const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString typeId_;
    QString label_;
};

} // namespace finance
