#pragma once
// Reader of an incoming real-time voice request (the caller's user id).
#include <QString>

class RealTimeVoiceMessageHelper {
public:
    static QString pareseRealTimeVoiceRequest_Requestting_from_a(const QString& msg);
};
