#pragma once
// The scanner's torch button ("scanCamera.torch"), 32 points: nothing until
// the scanner is initialised and running; then by the torch's state a
// flash-off or flash-on button whose tap toggles the torch, or a grey
// no-flash icon that does nothing when the device has no torch. It follows
// the controller's state notifications.
#include <QPushButton>

namespace kit {

class ScannerController;

class ToggleFlashlightButton : public QPushButton {
    Q_OBJECT
public:
    explicit ToggleFlashlightButton(ScannerController* controller, QWidget* parent = nullptr);
    // "off", "on", "unavailable", or "" while hidden.
    QString shownState() const { return shown_; }

private:
    void refresh();

    ScannerController* controller_;
    QString shown_;
};

} // namespace kit
