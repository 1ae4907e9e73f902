#pragma once
// An on/off switch of the native screens: a rounded track, green when on, with
// a white knob. A tap flips it and emits clicked(checked); setOn sets it from
// code without a signal.
#include <QAbstractButton>

class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);
    void setOn(bool on, bool animated = true);
    QSize sizeHint() const override { return { 51, 31 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
