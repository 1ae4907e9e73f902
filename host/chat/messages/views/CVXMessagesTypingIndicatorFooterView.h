#pragma once
// The strip under the message list that shows someone typing: a small bubble
// with three dots, on the incoming side by default. Takes no taps. The list
// shows it only while its screen asks for it.
#include <QColor>
#include <QWidget>

class CVXMessagesTypingIndicatorFooterView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;
    // Where the bubble and the dots begin, from the side they show on.
    static constexpr int kBubbleInset = 6;
    static constexpr int kIndicatorInset = 26;
    static constexpr QSize kBubbleSize { 62, 38 };

    explicit CVXMessagesTypingIndicatorFooterView(QWidget* parent = nullptr);

    // The bubble is always the list's incoming (left) or outgoing (right)
    // bubble shape in the given colour; the dots take the ellipsis colour.
    void configure(const QColor& ellipsisColor, const QColor& bubbleColor, bool shouldDisplayOnLeft);
    QRect bubbleRect() const;
    bool displaysOnLeft() const { return onLeft_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor ellipsis_;
    QColor bubble_;
    bool onLeft_ = true;
};
