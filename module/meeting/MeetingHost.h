#pragma once
// The meeting pages' calls to the host on "com.oru.chat/meeting" (the
// meeting screen's host, or the mine screen's in the mine engine).
#include "shell/ShellContext.h"
#include "veneer/MethodResponse.h"

#include <QCoroTask>
#include <QVariant>

namespace meeting {

inline const QString kMeetingChannel = QStringLiteral("com.oru.chat/meeting");

QCoro::Task<veneer::MethodResponse> callMeetingHost(shell::EngineRef engine, QString method, QVariant arguments = {});

// Whether a voice room runs, minimised or not; any failure counts as none.
QCoro::Task<bool> isVoiceRoomActive(shell::EngineRef engine);

} // namespace meeting
