#pragma once
// The input bar at the bottom of a chat: the quote container above a row of
// the voice key, the composer, the face key and the more key. The keys only
// report taps; the bar's height is decided by the input area.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <limits>

class CVXMessagesComposerTextView;
class QImage;
class QPushButton;
class QTextDocument;

// The text line of the quote bar: plain text with face pictures, elided.
class QuoteContentView : public QWidget {
public:
    explicit QuoteContentView(QWidget* parent = nullptr);
    void setLine(const QString& line);
    QString line() const { return line_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString line_;
    QTextDocument* document_ = nullptr;
};

class CVXMessagesInputToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kQuoteHeight = 25;
    static constexpr qreal kQuoteGap = 8;
    static constexpr int kNoMaximum = std::numeric_limits<int>::max();

    explicit CVXMessagesInputToolbar(QWidget* parent = nullptr);

    CVXMessagesComposerTextView* textView() const { return textView_; }
    QPushButton* leftBarButtonItem() const { return left_; }
    QPushButton* leftBarButton2Item() const { return left2_; }
    QPushButton* rightBarButtonItem() const { return right_; }
    QuoteContentView* quoteContentView() const { return quoteContent_; }
    QPushButton* quoteCancelView() const { return quoteCancel_; }

    qreal preferredDefaultHeight_noQuote() const { return 52; }
    qreal getPreferredDefaultHeight() const { return preferredDefaultHeight_noQuote() + quoteHeight_ + quoteGap_; }
    int maximumHeight() const { return maximumHeight_; }
    void setMaximumHeight(int height) { maximumHeight_ = height; }
    // The quote container's two constants (25 and 8 while a quote shows).
    qreal quoteContainerHeight() const { return quoteHeight_; }
    void setQuoteContainer(qreal height, qreal bottomGap);

    // The face key shows the face icon, or the keyboard icon while the board is up.
    void setLeftButton2KeyboardStyle(bool keyboard);
    bool leftButton2ShowsKeyboard() const { return left2Keyboard_; }
    // Hears the face key's style change, to give it its pictures.
    std::function<void(bool keyboard)> leftButton2StyleChanged;

    // A key's picture for its normal or its pressed (highlighted) state; the
    // picture replaces the key's glyph and frame.
    static void setKeyImage(QPushButton* key, const QImage& image, bool highlighted);

    std::function<void()> didPressLeftBarButton;
    std::function<void()> didPressLeftBarButton2;
    std::function<void()> didPressRightBarButton;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    CVXMessagesComposerTextView* textView_;
    QPushButton* left_;
    QPushButton* left2_;
    QPushButton* right_;
    QuoteContentView* quoteContent_;
    QPushButton* quoteCancel_;
    qreal quoteHeight_ = 0;
    qreal quoteGap_ = 0;
    int maximumHeight_ = kNoMaximum;
    bool left2Keyboard_ = false;
};
