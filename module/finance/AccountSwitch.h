#pragma once
// The all accounts page's switch: a 50 × 28 track with rounded ends and a
// knob of 24 that slides in 200 ms; dark blue with the knob right when on,
// light grey with the knob left when off. A tap asks for the opposite value;
// the page decides and sets it.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace finance {

class AccountSwitch : public QWidget {
public:
    AccountSwitch(const QString& name, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    bool value() const { return value_; }
    void setValue(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(bool)> onChanged_;
    bool value_ = true;
    double knob_ = 24;
    QVariantAnimation slide_;
};

} // namespace finance
