#pragma once
// The wallet home's banner carousel ("walletHome.banner"): no banners take
// no space; one shows still; two or more turn by themselves every 3000 ms,
// loop, follow a horizontal swipe and show their page markers 8 points above
// the bottom edge. Pages are named "walletHome.banner<i>"; a tap calls back
// with the page's index. Width to height is 3.45. Main thread.
#include "wallet/model/BannerBean.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;
class QTimer;

class HomeBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 3000;
    static constexpr double kAspect = 3.45;

    explicit HomeBanner(std::function<void(int index)> onTap, QWidget* parent = nullptr);

    // Shows these banners (the same list again changes nothing).
    void setBanners(const QList<BannerBean>& banners);
    int current() const { return current_; }
    int count() const { return int(banners_.size()); }
    bool turning() const;
    // Shows the page at index (wrapping), as a turn or a swipe does.
    void showPage(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeMarkers();

    std::function<void(int)> onTap_;
    QList<BannerBean> banners_;
    QStackedLayout* pages_ = nullptr;
    QWidget* markers_ = nullptr;
    QTimer* timer_ = nullptr;
    int current_ = 0;
    std::optional<QPoint> pressedAt_;
};
