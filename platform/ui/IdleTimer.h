#pragma once
// The system idle timer: while disabled the screen stays on. This machine has
// no screen saver to hold off; the switch is kept for whoever asks (and tests).
// Main thread only.
namespace IdleTimer {

void setDisabled(bool disabled);
bool isDisabled();

} // namespace IdleTimer
