#pragma once
// Hides the keyboard on a tap anywhere over its child, letting the tap
// through: the focus leaves whichever field held it.
#include <QWidget>

class KeyboardDissmissable : public QWidget {
public:
    explicit KeyboardDissmissable(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return child_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* child_;
};
