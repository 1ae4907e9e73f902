#include "ui/IdleTimer.h"

namespace IdleTimer {

namespace {
bool gDisabled = false;
}

void setDisabled(bool disabled)
{
    gDisabled = disabled;
}

bool isDisabled()
{
    return gDisabled;
}

} // namespace IdleTimer
