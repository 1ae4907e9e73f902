#include "ScreenshotEvents.h"

ScreenshotEvents& ScreenshotEvents::instance()
{
    static ScreenshotEvents events;
    return events;
}

void ScreenshotEvents::report()
{
    emit taken();
}
