#pragma once
// The frame of most wallet pages: the app bar on top, the body below it, and
// behind both the wallet background "assets/img/bg_full_day.png" over the
// full screen height the root route recorded (plain white when the picture
// is missing). The page moves up for the keyboard only when asked to.
#include <QPixmap>
#include <QWidget>

class BackgroundScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kBackground = "assets/img/bg_full_day.png";

    BackgroundScaffold(
        QWidget* body, QWidget* appBar = nullptr, bool resizeToAvoidBottomInset = false, QWidget* parent = nullptr);
    QWidget* body() const { return body_; }
    QWidget* appBar() const { return appBar_; }
    bool resizesForKeyboard() const { return resize_; }
    bool hasBackgroundPicture() const { return !background_.isNull(); }
    // The picture itself, or null when it could not be loaded.
    static QPixmap backgroundPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* body_;
    QWidget* appBar_;
    bool resize_;
    QPixmap background_;
};
