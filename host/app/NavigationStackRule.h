#pragma once
// The host navigation stacks' decisions, apart from any widget: which screens
// show the navigation bar, the status-bar style, the bottom bar of a pushed
// screen and when the swipe back may begin.
//
// The Messages stack (root screen class "AlarmsViewController") draws its own
// headers on the recent chats, chats and scanner, so the bar hides there for
// hosted (embedded-UI) screens and a fixed set of native ones; other stacks
// leave the bar to their screens, except that a main tab's container never
// shows one.
#include "ui/ApplicationWindow.h"

#include <QString>
#include <optional>

class QObject;

struct NavigationStackRule {
    // The class name a screen goes by: the "screenClassName" property when it
    // stands in for another screen, else its own class name without namespace.
    static QString screenClassName(const QObject* screen);

    static bool isMessagesStack(const QString& rootClassName);
    // Whether the bar hides for the screen about to show; no answer outside the
    // Messages stack (the bar is left as it is).
    static std::optional<bool> navigationBarHidden(
        const QString& rootClassName, const QString& screenClassName, bool isEmbeddedScreenHost);
    // The stack's status-bar style: dark in the Messages stack and for an empty
    // stack, else what the screen wants.
    static StatusBarStyle statusBarStyle(const QString& rootClassName, std::optional<StatusBarStyle> screenPreferred);
    // A pushed screen hides the bottom bar when the stack already holds one.
    static bool hidesBottomBarOnPush(int screensBeforePush) { return screensBeforePush >= 1; }
    // The swipe back begins only with a screen to go back to; other gestures always.
    static bool gestureMayBegin(bool isInteractivePop, int stackDepth) { return !isInteractivePop || stackDepth > 1; }
};
