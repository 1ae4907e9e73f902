#include "ToggleFlashlightButton.h"

#include "ScanCameraDialog.h"
#include "kit/Palette.h"

namespace kit {

ToggleFlashlightButton::ToggleFlashlightButton(ScannerController* controller, QWidget* parent)
    : QPushButton(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("scanCamera.torch"));
    setFixedSize(32, 32);
    connect(this, &QPushButton::clicked, this, [this] {
        if (controller_->isRunning() && controller_->torchState() != ScannerController::TorchState::unavailable)
            controller_->toggleTorch();
    });
    connect(controller_, &ScannerController::stateChanged, this, [this] { refresh(); });
    refresh();
}

void ToggleFlashlightButton::refresh()
{
    const bool ready = controller_->isInitialized() && controller_->isRunning();
    setVisible(ready);
    if (!ready) {
        shown_.clear();
        return;
    }
    switch (controller_->torchState()) {
    case ScannerController::TorchState::on:
        shown_ = QStringLiteral("on");
        setText(QStringLiteral("☀"));
        setStyleSheet(
            palette::sheet(QStringLiteral("color: @white; font-size: 22px; background: transparent; border: none;")));
        break;
    case ScannerController::TorchState::off:
        shown_ = QStringLiteral("off");
        setText(QStringLiteral("☼"));
        setStyleSheet(
            palette::sheet(QStringLiteral("color: @white; font-size: 22px; background: transparent; border: none;")));
        break;
    case ScannerController::TorchState::unavailable:
        shown_ = QStringLiteral("unavailable");
        setText(QStringLiteral("☼"));
        setStyleSheet(
            palette::sheet(QStringLiteral("color: @grey50; font-size: 22px; background: transparent; border: none;")));
        break;
    }
}

} // namespace kit
