#pragma once
// A fixed-size product picture loaded from the network, with a grey
// placeholder icon while it has no address, while it loads and when the load
// fails (or the bytes are no picture). Main thread only.
#include <QLabel>
#include <QPointer>

namespace net {
class AccessManager;
class Reply;
}

namespace shop {

class ShopPicture : public QLabel {
public:
    ShopPicture(int width, int height, int radius = 6, QWidget* parent = nullptr);
    ~ShopPicture() override;

    // A full address, or a path the shop gives under its own address.
    void setUrl(const QString& url);
    static QString resolve(const QString& url);
    QString url() const { return url_; }
    bool hasPicture() const { return hasPicture_; }
    // What a failed load shows in place of the placeholder icon (none: the icon).
    void setFailureText(const QString& text) { failureText_ = text; }

private:
    void showPlaceholder();
    void showFailure();

    QString url_;
    QString failureText_;
    bool hasPicture_ = false;
    int radius_;
    net::AccessManager* http_ = nullptr;
    QPointer<net::Reply> reply_;
};

} // namespace shop
