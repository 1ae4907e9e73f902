#pragma once
// The scanner's camera button ("scanCamera.switchCamera"), 32 points:
// nothing until the scanner is initialised and running, nor on a device with
// one camera or none; else a rear- or front-camera icon for the camera in
// use, whose tap switches to the next camera.
#include <QPushButton>

namespace kit {

class ScannerController;

class SwitchCameraButton : public QPushButton {
    Q_OBJECT
public:
    explicit SwitchCameraButton(ScannerController* controller, QWidget* parent = nullptr);

private:
    void refresh();

    ScannerController* controller_;
};

} // namespace kit
