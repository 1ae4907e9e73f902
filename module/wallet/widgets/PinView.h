#pragma once
// Six square cells across the width: cell i shows "●" and the highlighted
// border while i is below the number of digits entered, else it is empty with
// the plain border. Cells are named "pinView.cell<i>".
#include <QWidget>

class QLabel;

class PinView : public QWidget {
public:
    static constexpr int kCells = 6;

    explicit PinView(int entered = 0, QWidget* parent = nullptr);
    void setEntered(int entered);
    int entered() const { return entered_; }
    // The side of one cell for six across `width`, with equal gaps between them.
    static int cellSide(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int entered_ = 0;
    QList<QLabel*> cells_;
};
