#pragma once
// What the red packets' overlays share: they cover the whole window over a
// dimming layer (a tap on it closes the overlay) and go away by dismiss().
// Main thread; the window owns an overlay once shown.
#include <QWidget>

class RedPacketOverlay : public QWidget {
    Q_OBJECT
public:
    // Closes the overlay (the subclass says what else that ends).
    virtual void dismiss();

protected:
    // name: the dimming layer's object name.
    explicit RedPacketOverlay(const QString& backgroundName);
    // Puts the overlay over the window (the key window when null), full size.
    void attach(QWidget* window);
    QWidget* background() const { return background_; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* background_;
};
