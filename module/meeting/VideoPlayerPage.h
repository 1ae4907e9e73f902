#pragma once
// A recording of a meeting, played in an in-app web page: a small HTML page
// with one HTML5 video element whose own controls run the playback. The
// recording's address goes into the page attribute-escaped, and the page
// stays where it is (no navigation away). Main thread only.
#include <QString>
#include <QWidget>

class QLabel;

namespace veneer {
class WebSurface;
}

namespace meeting {

class VideoPlayerPage : public QWidget {
public:
    VideoPlayerPage(QString url, QString title, QWidget* parent = nullptr);

    // The page text for a recording address.
    static QString buildHtml(const QString& url);
    // The text made safe inside a double- or single-quoted HTML attribute.
    static QString escapeAttribute(const QString& text);

    bool loading() const { return loading_; }
    veneer::WebSurface* surface() const { return surface_; }

private:
    void setLoading(bool loading);

    const QString url_;
    const QString title_;
    bool loading_ = true;
    veneer::WebSurface* surface_ = nullptr;
    QLabel* spinner_ = nullptr;
};

} // namespace meeting
