#include "im/store/RealTimeVoiceMessageHelper.h"

#include "os/Log.h"

QString RealTimeVoiceMessageHelper::pareseRealTimeVoiceRequest_Requestting_from_a(const QString& msg)
{
    Log::debug(QStringLiteral("[RealTimeVoiceMessageHelper] voice request content=%1").arg(Log::redact(msg)));
    return msg;
}
