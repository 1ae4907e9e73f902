#pragma once
// The wallet's circular progress indicators in #0978FE: LoadingWidget fills
// the loading dialog; Loading keeps 25 points of space around it, for pages.
// The ring turns while it is shown.
#include <QBasicTimer>
#include <QWidget>

class ProgressRing : public QWidget {
public:
    static constexpr QRgb kColor = 0xFF0978FE;
    static constexpr int kFrameMs = 16;
    static constexpr int kStepDegrees = 6; // one turn a second
    explicit ProgressRing(int size = 36, QWidget* parent = nullptr);

    int angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer turning_;
    int angle_ = 0;
};

class LoadingWidget : public QWidget {
public:
    explicit LoadingWidget(QWidget* parent = nullptr);
};

class Loading : public QWidget {
public:
    explicit Loading(QWidget* parent = nullptr);
};
