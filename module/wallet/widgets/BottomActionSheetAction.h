#pragma once
// A row of an action sheet: full width, exactly 50 high, its child at the
// left and vertically centred; a tap anywhere calls onPressed.
#include <QAbstractButton>
#include <functional>

class BottomActionSheetAction : public QAbstractButton {
public:
    BottomActionSheetAction(
        std::function<void()> onPressed, QWidget* child, bool isDefault = false, QWidget* parent = nullptr);
    bool isDefaultAction() const { return isDefault_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isDefault_;
};
