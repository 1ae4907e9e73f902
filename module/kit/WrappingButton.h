#pragma once
// A button whose text runs over as many lines as its width needs, as a
// notice that is tapped to act: it asks for no more width than the room it
// is given and grows in height instead, so a long text (another language's,
// a server's) cannot widen its page. Its background and colour come from its
// style sheet; the text keeps `padding` points from each edge. Main thread.
#include <QPushButton>

namespace kit {

class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(int padding, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text's box within a width, and the flags it is drawn with.
    QRect textRect(int width) const;
    static constexpr int kFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;

    int padding_;
};

} // namespace kit
