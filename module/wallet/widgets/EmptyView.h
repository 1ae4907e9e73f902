#pragma once
// The wallet's empty state: a picture (128 by 128 unless a width is given,
// then that width at the picture's aspect), a text view ("暂无数据" in 15-point
// grey unless given) and 100 points of space, centred.
#include <QWidget>
#include <optional>

class EmptyView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDefaultImage = "assets/img/empty_data.png";
    // text-check: allow (the wallet catalogue's source key)
    static constexpr const char* kDefaultText = "暂无数据";

    explicit EmptyView(std::optional<QString> image = std::nullopt, std::optional<int> width = std::nullopt,
        QWidget* textView = nullptr, QWidget* parent = nullptr);
    QWidget* imageView() const { return image_; }

private:
    QWidget* image_ = nullptr;
};
