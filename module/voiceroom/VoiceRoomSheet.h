#pragma once
// The room's sheets (gifts, coins, listeners, music, backgrounds) open at the
// bottom over the navigator of the screen they come from, on the kit's dimmed
// backdrop; a tap outside or their own close button closes them.
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"

#include <QWidget>

namespace voiceroom {

inline void showVoiceRoomSheet(QWidget* context, QWidget* content)
{
    kit::presentOverlay(kit::CustomPop::rootNavigator(context), content, true, 0);
}

inline void closeVoiceRoomSheet(QWidget* content)
{
    kit::CustomPop::pop(content);
}

} // namespace voiceroom
