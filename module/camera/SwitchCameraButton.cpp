#include "SwitchCameraButton.h"

#include "ScanCameraDialog.h"
#include "kit/Palette.h"

namespace kit {

SwitchCameraButton::SwitchCameraButton(ScannerController* controller, QWidget* parent)
    : QPushButton(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("scanCamera.switchCamera"));
    setFixedSize(32, 32);
    setStyleSheet(
        palette::sheet(QStringLiteral("color: @white; font-size: 22px; background: transparent; border: none;")));
    connect(this, &QPushButton::clicked, this, [this] {
        if (controller_->isRunning())
            controller_->switchCamera();
    });
    connect(controller_, &ScannerController::stateChanged, this, [this] { refresh(); });
    refresh();
}

void SwitchCameraButton::refresh()
{
    setVisible(controller_->isInitialized() && controller_->isRunning() && controller_->cameraCount() > 1);
    setText(controller_->isFrontCamera() ? QStringLiteral("⟳") : QStringLiteral("⟲"));
}

} // namespace kit
