#pragma once
// A tick box that takes a tap anywhere on its row, not only on its box and
// label (a finger lands where the row is). UI thread only.
#include <QCheckBox>

namespace browser {

class RowCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace browser
