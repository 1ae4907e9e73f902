#pragma once
// The input area under a chat's message list: the input toolbar, and under it
// the bottom box that shows the face board or the more panel in place of the
// keyboard. The toolbar grows with the composer's text between its default
// height and its maximum; the chat screen hears the area's height to keep the
// list's bottom inset in step. InputAreaRules holds the decisions.
#include <QWidget>
#include <functional>

class CVXMessagesInputToolbar;
class CVXMessagesKeyboardController;
class CVXMessagesComposerTextView;
class FaceBoardView;
class kmMoreMenuView;

enum class InputView { Keyboard, FaceBoard, MorePanel };

struct InputAreaRules {
    static constexpr qreal kIgnoredGrowth = 10;
    // A content-size change below 10 points either way counts as none.
    static qreal growth(qreal oldHeight, qreal newHeight);
    // The toolbar height after a growth of dy: never below the default, never
    // above the maximum (none when maximum < 0) nor the top limit.
    static qreal toolbarHeight(qreal current, qreal dy, qreal preferredDefault, qreal maximum);
    // The right key: the more panel opens, or closes back to the keyboard.
    static InputView afterRightButton(InputView now)
    {
        return now == InputView::MorePanel ? InputView::Keyboard : InputView::MorePanel;
    }
    // The face key: the board opens, or closes back to the keyboard.
    static InputView afterFaceButton(InputView now)
    {
        return now == InputView::FaceBoard ? InputView::Keyboard : InputView::FaceBoard;
    }
};

class CVXMessagesInputArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFaceBoardHeight = 296;

    explicit CVXMessagesInputArea(QWidget* parent = nullptr);

    CVXMessagesInputToolbar* inputToolbar() const { return toolbar_; }
    CVXMessagesComposerTextView* composer() const;
    FaceBoardView* faceBoard() const { return faceBoard_; }
    kmMoreMenuView* moreMenu() const { return more_; }

    InputView inputView() const { return inputView_; }
    void setInputView(InputView view);
    // Closes the face board or more panel (the composer keeps its text).
    void hideBottomBox() { setInputView(InputView::Keyboard); }
    // The toolbar's height; quote show and hide change it by 33.
    qreal toolbarHeight() const { return toolbarHeight_; }
    void adjustToolbarHeightByDelta(qreal dy);
    // The highest the toolbar may grow (the room above it); < 0 means no limit.
    void setToolbarTopLimit(qreal limit) { topLimit_ = limit; }
    // The keyboard follower (the chat screen starts it when it appears and
    // stops it when it goes) and how far the keyboard raises the toolbar.
    CVXMessagesKeyboardController* keyboardController() const { return keyboard_; }
    qreal keyboardRaise() const { return keyboardRaise_; }
    // A keyboard frame in the window's coordinates; the list ends at the window's bottom.
    void keyboardDidChangeFrame(const QRectF& frame);
    // Empties the composer after a send.
    void finishSendingMessage();
    int areaHeight() const;

    // The voice key (the chat screen runs hold-to-talk) and the area's height.
    std::function<void()> didPressVoiceButton;
    std::function<void(int height)> heightChanged;
    // Before the face board opens (the chat screen leaves voice mode).
    std::function<void()> willShowFaceBoard;
    // The keyboard opened (the chat screen scrolls to its newest row).
    std::function<void()> keyboardDidShow;
    // The composer took the focus.
    std::function<void()> composerDidBeginEditing;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void composerContentChanged(qreal newHeight);
    void place();
    CVXMessagesInputToolbar* toolbar_;
    FaceBoardView* faceBoard_;
    kmMoreMenuView* more_;
    InputView inputView_ = InputView::Keyboard;
    qreal toolbarHeight_ = 0;
    qreal contentHeight_ = 0;
    qreal topLimit_ = -1;
    qreal keyboardRaise_ = 0;
    CVXMessagesKeyboardController* keyboard_ = nullptr;
    int reportedHeight_ = -1;
};
