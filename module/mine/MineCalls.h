#pragma once
// The mine screens' way to the host: calls on the mine channel
// ("com.oru.chat/mine") of the page's engine, and the full-screen protocol
// around every page the home pushes ("enterFullscreen" before, not awaited;
// "exitFullscreen" after the page has closed, awaited). Full-screen failures
// are logged only.
#include "shell/ShellContext.h"
#include "veneer/MethodResponse.h"

#include <QCoroTask>
#include <QVariant>

namespace shell {
class Navigator;
}

namespace mine {

inline const QString kMineChannel = QStringLiteral("com.oru.chat/mine");

QCoro::Task<veneer::MethodResponse> callMine(shell::EngineRef engine, QString method, QVariant arguments = {});
// The failure's text as a screen shows it: the host's message, else its code.
QString failureText(const veneer::MethodResponse& response);

struct MineFullscreen {
    static void enter(const shell::EngineRef& engine);
    static QCoro::Task<void> exitAndWait(shell::EngineRef engine);
    // enter, push the page and wait until it has closed, then exit.
    static QCoro::Task<QVariant> push(shell::EngineRef engine, shell::Navigator* navigator, QWidget* page);
};

} // namespace mine
