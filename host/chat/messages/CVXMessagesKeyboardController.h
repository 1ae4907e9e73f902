#pragma once
// Follows the on-screen keyboard for the chat input: while listening, each
// time the platform's input panel is shown or hidden its end frame goes to
// keyboardDidChangeFrame in the context view's coordinates; the end of a drag
// on the message list dismisses the keyboard and reports gestureComplete.
// With a hardware keyboard no panel shows and nothing is reported.
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>

class CVXMessagesComposerTextView;
class QWidget;

// Where the toolbar's bottom goes for a keyboard frame (context coordinates).
struct KeyboardFollowing {
    // How far the keyboard reaches above the list's bottom edge, never negative.
    static qreal overlap(qreal listBottom, qreal safeAreaBottom, qreal keyboardTop);
    // Less than one point of overlap counts as a hidden keyboard.
    static bool isHidden(qreal overlap) { return int(overlap) == 0; }
    // The raise of the toolbar above the list's bottom edge.
    static qreal toolbarRaise(qreal overlap, qreal safeAreaBottom)
    {
        return isHidden(overlap) ? overlap : overlap - safeAreaBottom;
    }
};

class CVXMessagesKeyboardController : public QObject {
    Q_OBJECT
public:
    CVXMessagesKeyboardController(
        CVXMessagesComposerTextView* textView, QWidget* contextView, QObject* parent = nullptr);
    ~CVXMessagesKeyboardController() override;

    std::function<void(const QRectF& frameInContext)> keyboardDidChangeFrame;
    std::function<void()> gestureComplete;

    void beginListeningForKeyboard();
    void endListeningForKeyboard();
    bool isListening() const { return listening_; }
    bool keyboardIsVisible() const { return visible_; }
    QRectF currentKeyboardFrame() const { return visible_ ? frame_ : QRectF(); }

    // The platform's notices, in global coordinates (the input panel's own
    // signals come here; tests call them directly). A null frame is ignored.
    void keyboardDidShow(const QRectF& endFrameGlobal);
    void keyboardDidHide(const QRectF& endFrameGlobal);
    // A drag on the message list ended, was cancelled or failed.
    void panEnded();

private:
    void report(const QRectF& endFrameGlobal);
    void inputPanelChanged();
    QPointer<CVXMessagesComposerTextView> textView_;
    QPointer<QWidget> contextView_;
    bool listening_ = false;
    bool visible_ = false;
    QRectF frame_;
};
