#pragma once
// Small pieces a host serving "com.oru.chat/meeting" uses: its channel
// arguments with their defaults, the application window, and the floating
// voice-room mini window on it (placed, dragged within the window, removed).
// Main thread only.
#include "meeting/conference/VoiceRoomMiniCard.h"
#include "meeting/meeting/MeetingMiniWindowView.h"

#include <QPoint>
#include <QString>
#include <QVariantMap>
#include <functional>

class ApplicationWindow;

namespace MeetingHostSupport {

// A channel argument: its text or flag, the fallback when it is missing or null.
QString textArg(const QVariantMap& args, const char* key, const QString& fallback = QString());
bool flagArg(const QVariantMap& args, const char* key, bool fallback);

// The application delegate's window, else the key window.
ApplicationWindow* applicationWindow();

// A new card on the application window (none without a window).
MeetingMiniWindowView* showMiniWindow(const VoiceRoomMiniCard& card, std::function<void()> onTap,
                                      std::function<void(const QPoint&)> onPan);
// Moves the card by the drag and keeps it 8 points inside its window.
void panMiniWindow(MeetingMiniWindowView* card, const QPoint& translation);
void hideMiniWindow(MeetingMiniWindowView* card);

} // namespace MeetingHostSupport
