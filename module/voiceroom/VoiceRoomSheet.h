#pragma once
// The room's sheets (gifts, coins, listeners, music, backgrounds) open at the
// bottom over the navigator of the screen they come from, on the kit's dimmed
// backdrop; a tap outside or their own close button closes them.
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "shell/Navigator.h"

#include <QWidget>

namespace voiceroom {

inline void showVoiceRoomSheet(QWidget* context, QWidget* content)
{
    // The engine's root navigator; in the room's own engine, the navigator
    // the room page stands in.
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(context);
    for (QWidget* w = context; !navigator && w; w = w->parentWidget())
        navigator = dynamic_cast<shell::Navigator*>(w);
    kit::presentOverlay(navigator, content, true, 0);
}

inline void closeVoiceRoomSheet(QWidget* content)
{
    kit::CustomPop::pop(content);
}

} // namespace voiceroom
