#pragma once
// What the caller of a method channel gets back: the handler's value, its
// error (code, message, details), its not-implemented answer, or the failure
// that the other side has no handler on the channel. Bytes that cannot be
// decoded arrive as an error with the code kCodecError; a call that can no
// longer be answered arrives as an error with the code kNoReply.
#include "veneer/VeneerExport.h"

#include <QString>
#include <QVariant>

namespace veneer {

struct VENEER_EXPORT MethodResponse {
    enum class Kind { Success, Error, NotImplemented, MissingHandler };

    static constexpr const char* kCodecError = "CODEC_ERROR";
    // The call ended without an answer: its engine ended, or the handler
    // dropped it without replying.
    static constexpr const char* kNoReply = "NO_REPLY";

    Kind kind = Kind::Success;
    QVariant value; // Success
    QString code; // Error
    QString message; // Error, and the reason of a missing handler
    QVariant details; // Error

    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    // Not-implemented and no handler both mean "nobody serves this method".
    bool isMissing() const { return kind == Kind::NotImplemented || kind == Kind::MissingHandler; }

    static MethodResponse success(const QVariant& value);
    static MethodResponse error(const QString& code, const QString& message, const QVariant& details = {});
    static MethodResponse notImplemented();
    static MethodResponse missingHandler(const QString& channel);
};

} // namespace veneer
