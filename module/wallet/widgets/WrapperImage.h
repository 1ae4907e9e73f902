#pragma once
// A network picture through the engine's picture file cache. No address (or
// an empty one) shows the error view at once, without a request; while the
// picture loads a box of the given size (30 by 30 when missing) holds a small
// activity ring; a failed download shows the error view: a light-grey box
// with corners of 19 and the half-transparent placeholder, 17 points wide. A
// "data:" address is decoded and shown at once, without the network.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;

class WrapperImage : public QWidget {
    Q_OBJECT
public:
    enum class Shown { Loading, Picture, Error };

    WrapperImage(const QString& address, std::optional<int> width = std::nullopt,
        std::optional<int> height = std::nullopt, Qt::AspectRatioMode fit = Qt::KeepAspectRatio,
        Qt::Alignment alignment = Qt::AlignCenter, QWidget* parent = nullptr);
    Shown shown() const { return shown_; }
    QString address() const { return address_; }
    // The picture a "data:image/...;base64," address carries; null when it
    // carries none that decodes.
    static QImage dataImage(const QString& address);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPicture(const QPixmap& picture);
    void showError();

    QString address_;
    Qt::AspectRatioMode fit_;
    Qt::Alignment alignment_;
    Shown shown_ = Shown::Loading;
    QPixmap picture_;
    QWidget* content_ = nullptr;
};
