#pragma once
// A shop picture fetched from its address as given (header "X-AppId" empty,
// as the shop's picture server expects), through the page's network access.
// Cover: cropped to fill a fixed box, a grey box with a symbol while it loads
// and when it fails. Natural width: as wide as the widget at its own height
// ratio, and takes no room when it fails. Named "detailPicture" (a page may
// rename it).
#include <QLabel>
#include <QPixmap>

namespace net {
class AccessManager;
}

namespace shop {

class DetailPicture : public QLabel {
public:
    enum class Fit { cover, naturalWidth };
    enum class State { loading, loaded, failed };

    DetailPicture(net::AccessManager* http, const QString& url, Fit fit, QWidget* parent = nullptr);
    State state() const { return state_; }
    QString url() const { return url_; }
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return fit_ == Fit::naturalWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QString url_;
    Fit fit_;
    State state_ = State::loading;
    QPixmap picture_;
};

} // namespace shop
