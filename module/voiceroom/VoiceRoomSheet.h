#pragma once
// The room's sheets (gifts, coins, listeners, music, backgrounds) open at the
// bottom over the navigator of the screen they come from, on the kit's dimmed
// backdrop; a tap outside or their own close button closes them.
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"

#include <QPushButton>
#include <QWidget>

namespace voiceroom {

inline void showVoiceRoomSheet(QWidget* context, QWidget* content)
{
    // The engine's root navigator; in the room's own engine, the navigator
    // the room page stands in.
    shell::Navigator* navigator = kit::CustomPop::rootNavigator(context);
    kit::presentOverlay(navigator ? navigator : kit::CustomPop::nearestNavigator(context), content, true, 0);
}

inline void closeVoiceRoomSheet(QWidget* content)
{
    kit::CustomPop::pop(content);
}

// The sheet's "✕" in its top row, named `name`, closing the sheet.
inline QPushButton* voiceRoomSheetCloseButton(QWidget* sheet, const QString& name)
{
    auto* close = new QPushButton(QStringLiteral("✕"), sheet);
    close->setObjectName(name);
    close->setFixedSize(28, 28);
    close->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { color: @whiteAlpha59; border: none; font-size: 16px; }")));
    QObject::connect(close, &QPushButton::clicked, sheet, [sheet] { closeVoiceRoomSheet(sheet); });
    return close;
}

} // namespace voiceroom
