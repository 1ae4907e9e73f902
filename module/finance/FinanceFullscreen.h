#pragma once
// Pages pushed over the finance home are bracketed by "enterFullscreen" before
// the push and "exitFullscreen" after the pop on the finance channel, so the
// host hides its tab bar meanwhile. enter and exit go out without waiting;
// the awaited forms resume when the host has answered. A failure is only
// logged.
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QVariant>

class QWidget;

namespace shell {
class Navigator;
}

namespace finance {

struct FinanceFullscreen {
    static void enter(const shell::EngineRef& engine);
    static void exit(const shell::EngineRef& engine);
    static QCoro::Task<void> enterAndWait(shell::EngineRef engine);
    static QCoro::Task<void> exitAndWait(shell::EngineRef engine);
    // Pushes the page and resumes with its result once it is popped (an
    // invalid value when the navigator goes first).
    static QCoro::Task<QVariant> pushAndWait(shell::Navigator* navigator, QWidget* page);
};

} // namespace finance
