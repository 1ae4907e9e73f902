#pragma once
// The face board: pages of face cells with a delete key as the last cell of
// every page, a page indicator and a bar with the send button. It is shown
// in place of the keyboard under the chat input. FacePageGeometry decides
// where everything lies; the widgets only paint and report taps.
#include "chat/face/FaceData.h"
#include "ui/HostPalette.h"

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;

struct FaceBoardConfig {
    qreal tabBarHeigh = 64;
    qreal sendButtonWidth = 80;
    QString sendButtonTitle = defaultSendButtonTitle();
    QColor sendButtonTitleColor = hostpalette::emerald44;
    qreal pageControlHeigh = 20;
    QColor pageIndicatorTintColor = hostpalette::grey87;
    QColor currentPageIndicatorTintColor = hostpalette::grey48;
    QColor pageViewBackgroundColor = hostpalette::white;
    QMarginsF pageViewEdgeInsets = QMarginsF(0, 10, 0, 10); // left, top, right, bottom
    int emojiLineCount = 3;
    int emojiColumnCount = 7;
    qreal pageViewMinLineSpace = 17;
    qreal pageViewMinColumnSpace = 5;
    bool tallScreen = true; // the main screen is at least 812 high
    QSizeF emojiPreviewSize = QSizeF(90, 136);
    QMarginsF emojiImageViewEdgeInsets = QMarginsF(25, 15, 25, 5); // left, top, right, bottom
    qreal emojiPreviewDescLabel_h = 15;
    QColor emojiPreviewDescLabelTextColor = hostpalette::grey60;

    // The app's "send" text in its language.
    static QString defaultSendButtonTitle();
    // A new config; the tab bar is 64 high on screens at least 812 high, else 44.
    static FaceBoardConfig defaultConfig(int screenHeight);
    // The send button: the bottom 20 of a tall screen's bar stay empty.
    qreal sendButtonHeight() const { return tallScreen ? tabBarHeigh - 20 : tabBarHeigh; }
    FacePages pages() const { return FacePages { emojiColumnCount, emojiLineCount }; }
};

// Where the cells of one page lie (all cells are squares of one side).
struct FacePageGeometry {
    FacePageGeometry(const QSizeF& page, const FaceBoardConfig& config);
    qreal side = 0;
    qreal gapX = 0;
    qreal gapY = 0;
    QRectF cell(int index) const;
    QRectF deleteKey() const;
    // The face cell under the point (the last when several hold it), -1 on the
    // delete key, -2 elsewhere.
    int hit(const QPointF& point, int faceCount) const;

private:
    QSizeF page_;
    FaceBoardConfig config_;
};

// The magnified face shown on a long press: centred over the cell, its
// bottom level with the cell's bottom (both in window coordinates).
struct FacePreviewGeometry {
    static QRectF frame(const QRectF& cellInWindow, const FaceBoardConfig& config);
    static QRectF image(const FaceBoardConfig& config);
    static QRectF label(const FaceBoardConfig& config);
};

// The three bands of the board: pages on top, then the indicator, then the bar.
struct FaceBoardBands {
    FaceBoardBands(const QSizeF& board, const FaceBoardConfig& config);
    QRectF pages;
    QRectF pageControl;
    QRectF tabBar;
};

class FacePageView;
class FacePageControl;
class FacePreviewView;
class Timer;

class FaceBoardView : public QWidget {
    Q_OBJECT
public:
    FaceBoardView(const FaceBoardConfig& config, const QList<FaceMeta>& faces, QWidget* parent = nullptr);

    std::function<void(const FaceMeta&)> clickedEmoji;
    std::function<void()> clickedDelete;
    std::function<void()> clickedSend;

    int pageCount() const;
    int currentPage() const { return current_; }
    void showPage(int page);
    const FaceBoardConfig& config() const { return config_; }
    FacePageView* pageView() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FaceBoardConfig config_;
    QList<FaceMeta> faces_;
    int current_ = 0;
    FacePageView* page_ = nullptr;
    FacePageControl* pageControl_ = nullptr;
    QPushButton* send_ = nullptr;
};

// One page, painted; a swipe of more than a quarter width turns the page.
class FacePageView : public QWidget {
    Q_OBJECT
public:
    FacePageView(FaceBoardView* board, const FaceBoardConfig& config);
    ~FacePageView() override;
    void setFaces(const QList<FaceMeta>& faces);
    const QList<FaceMeta>& faces() const { return faces_; }
    // Taps the cell at the point as a finger would.
    void tapAt(const QPointF& point);

    std::function<void(int delta)> swiped;
    // The long-press preview (made on first use, in the top-level window).
    FacePreviewView* preview() const { return preview_; }
    static constexpr int kLongPressMs = 250;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updatePreview(const QPointF& point, bool ended);
    FaceBoardView* board_;
    FaceBoardConfig config_;
    QList<FaceMeta> faces_;
    QPointF pressedAt_;
    QPointF lastAt_;
    std::unique_ptr<Timer> longPress_;
    bool previewing_ = false;
    FacePreviewView* preview_ = nullptr;
};

class FacePreviewView : public QWidget {
public:
    FacePreviewView(const FaceBoardConfig& config, QWidget* parent);
    void setFace(const FaceMeta& face);
    const FaceMeta& face() const { return face_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FaceBoardConfig config_;
    FaceMeta face_;
};

class FacePageControl : public QWidget {
public:
    FacePageControl(const FaceBoardConfig& config, QWidget* parent);
    void setPages(int count, int current);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FaceBoardConfig config_;
    int count_ = 0;
    int current_ = 0;
};
