#pragma once
// A plain widget that runs a callback when a press is released over it: a
// card or row that is tapped as a whole. Taps its children take stay theirs;
// children that ignore the mouse pass theirs on to it.
#include <QWidget>
#include <functional>

class TapArea : public QWidget {
public:
    TapArea(QWidget* parent, std::function<void()> onTap);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};
