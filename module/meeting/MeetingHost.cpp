#include "meeting/MeetingHost.h"

#include "finance/FinanceCalls.h"

namespace meeting {

QCoro::Task<veneer::MethodResponse> callMeetingHost(shell::EngineRef engine, QString method, QVariant arguments)
{
    co_return co_await finance::callEngineHost(engine, kMeetingChannel, std::move(method), std::move(arguments));
}

QCoro::Task<bool> isVoiceRoomActive(shell::EngineRef engine)
{
    const veneer::MethodResponse answer = co_await callMeetingHost(engine, QStringLiteral("isVoiceRoomActive"));
    co_return answer.isSuccess() && answer.value.toBool();
}

} // namespace meeting
