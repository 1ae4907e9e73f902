#pragma once
// Picture-in-picture for a conference view: shrinks the view to a small card
// that floats, sticky, inside a container widget, clear of the controls of
// the screen below as that screen changes, and can be dragged; a tap anywhere
// on the card asks to restore, reported to the delegate as exitPictureInPicture.
// A scrolling screen below gets room at its end while the card floats over it,
// so that whatever the card covers can be scrolled out from under it.
// The card's look (rounded corners, border, clipping) and its drag gesture are
// left on the view for the owner to take back. Main thread only.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace conference {

class PiPViewCoordinatorDelegate {
public:
    virtual ~PiPViewCoordinatorDelegate() = default;
    virtual void exitPictureInPicture() = 0;
};

// A gesture on a view: an event filter that the view owns as a child.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    explicit GestureRecognizer(QWidget* view);
};

// The layer look of a view, kept as properties of the widget.
struct ViewLayer {
    static void setCornerRadius(QWidget* view, double radius);
    static double cornerRadius(const QWidget* view);
    static void setBorder(QWidget* view, double width, const QString& color);
    static double borderWidth(const QWidget* view);
    static QString borderColor(const QWidget* view);
    static void setClipsToBounds(QWidget* view, bool clips);
    static bool clipsToBounds(const QWidget* view);
    static void setZPosition(QWidget* view, double z);
};

class PiPViewCoordinator : public QObject {
    Q_OBJECT
public:
    enum Position { LowerRightCorner = 0, LowerLeftCorner, UpperRightCorner, UpperLeftCorner };
    static constexpr int kCardWidth = 120;
    static constexpr int kCardHeight = 200;
    static constexpr int kMargin = 12;

    explicit PiPViewCoordinator(QWidget* view, QObject* parent = nullptr);
    ~PiPViewCoordinator() override;

    void setDelegate(PiPViewCoordinatorDelegate* delegate) { delegate_ = delegate; }
    void setInitialPositionInSuperview(Position position) { position_ = position; }
    void configureAsStickyView(QWidget* container);
    void enterPictureInPicture();
    void exitPictureInPicture();
    bool isInPictureInPicture() const { return inPiP_; }
    // The card in the initial corner of its container.
    QRect cardFrame() const;

    // Where the card goes in an area of `size`: the preferred corner, else the
    // first other corner, else the first place down either side edge, that
    // covers none of the `avoid` rectangles (the buttons of the screen below);
    // the preferred corner when every place covers one. Among the places that
    // cover no button, the one that covers the least of the `texts` (what the
    // screen below reads) wins, the earlier one on a tie.
    static QRect placeCard(
        const QSize& size, const QList<QRect>& avoid, Position preferred, const QList<QRect>& texts = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PanGesture;
    void restoreRequested();
    // The visible controls of the screen below the card, in its container,
    // or its visible texts; FixedTexts leaves out those the card made room
    // to scroll out from under it.
    enum class Below { Controls, Texts, FixedTexts };
    QList<QRect> controlsBelow(Below what = Below::Controls) const;
    // Moves the card off the controls below when it covers one.
    void keepClear();
    // Room in each scroll area under the card, below its content when the
    // card floats in the lower half of the area, above it otherwise: as much
    // as the card covers, so every row can be scrolled clear of the card.
    // Room given before and no longer needed is taken back.
    void makeRoomForTheCard();
    void takeBackRoom();

    QPointer<QWidget> view_;
    QPointer<QWidget> container_;
    PiPViewCoordinatorDelegate* delegate_ = nullptr;
    Position position_ = LowerRightCorner;
    bool inPiP_ = false;
    bool clearPending_ = false;
    // The contents of scroll areas that have room from the card.
    QList<QPointer<QWidget>> roomGiven_;
};

} // namespace conference
