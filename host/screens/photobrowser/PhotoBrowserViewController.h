#pragma once
// A full-screen browser of pictures on black: one picture, or several the
// reader swipes through (a horizontal drag, or the arrow keys); a tap closes
// it. A picture is given as an image or a URL (a local file, or http(s)
// loaded in the background, through the loader when one is set). Screens may
// add actions under the picture, each told the index of the picture shown.
// Widgets: "photoBrowser.image", "photoBrowser.index", the actions by the
// names they are given. Main thread only.
#include "ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QUrl>
#include <functional>

class QHBoxLayout;
class QLabel;
namespace net {
class AccessManager;
}

class PhotoBrowserViewController : public ViewController {
    Q_OBJECT
public:
    struct Item {
        QUrl url;
        QImage thumbnail; // shown until the picture itself is there
    };
    // Loads a remote picture and calls back once on the main thread (a null
    // image when it failed).
    using Loader = std::function<void(const QUrl& url, std::function<void(const QImage&)> done)>;

    static constexpr int kSwipeDistance = 40;

    static PhotoBrowserViewController* withImage(const QImage& image);
    static PhotoBrowserViewController* withURL(const QUrl& url);
    // Starts at startIndex (clamped into the list).
    static PhotoBrowserViewController* withItems(const QList<Item>& items, int startIndex, Loader loader = {});

    // The picture shown (null while it loads).
    QImage image() const { return images_.value(current_); }
    int currentIndex() const { return current_; }
    int count() const { return int(items_.size()); }
    // Shows the picture at the index; one outside the list is ignored.
    void showIndex(int index);
    void addAction(const QString& objectName, const QString& title, std::function<void(int index)> action);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PhotoBrowserViewController() = default;
    struct Action {
        QString objectName;
        QString title;
        std::function<void(int)> run;
    };
    void load(int index);
    void redraw();
    void addButton(const Action& action);

    QList<Item> items_;
    QList<QImage> images_;
    QList<bool> requested_;
    int current_ = 0;
    Loader loader_;
    QList<Action> actions_;
    QLabel* imageLabel_ = nullptr;
    QLabel* indexLabel_ = nullptr;
    QWidget* actionBar_ = nullptr;
    net::AccessManager* network_ = nullptr;
    QPointF pressAt_;
    bool pressed_ = false;
};
