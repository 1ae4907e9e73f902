#pragma once
// The settings rows' switch: a green track with a white knob when on, a pale
// track with a rim when off, so that it reads on a white card.
#include <QAbstractButton>

namespace companions {

class ToggleSwitch : public QAbstractButton {
public:
    ToggleSwitch(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace companions
