#pragma once
// An icon button showing one view while its value is true and the other
// while false; a tap reports the negated value. Its holder sets the value.
#include <QAbstractButton>
#include <functional>

class IconSwitch : public QAbstractButton {
    Q_OBJECT
public:
    IconSwitch(
        bool value, std::function<void(bool)> onChanged, QWidget* onView, QWidget* offView, QWidget* parent = nullptr);
    bool value() const { return value_; }
    void setValue(bool value);
    QWidget* shownView() const { return value_ ? on_ : off_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override { }

private:
    bool value_;
    std::function<void(bool)> onChanged_;
    QWidget* on_;
    QWidget* off_;
};
