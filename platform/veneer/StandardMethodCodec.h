#pragma once
// The method codec over the standard message codec: a call is the method name
// (a string) followed by the arguments; a reply envelope is 0 followed by the
// value, or 1 followed by code, message and details. An empty reply means the
// handler does not implement the method.
#include "veneer/MethodCall.h"
#include "veneer/MethodResponse.h"
#include "veneer/VeneerExport.h"

#include <QByteArray>

namespace veneer {

class VENEER_EXPORT StandardMethodCodec {
public:
    static bool encodeMethodCall(const MethodCall& call, QByteArray& out, QString* error = nullptr);
    static bool decodeMethodCall(const QByteArray& bytes, MethodCall& call, QString* error = nullptr);

    static bool encodeSuccessEnvelope(const QVariant& value, QByteArray& out, QString* error = nullptr);
    static bool encodeErrorEnvelope(const QString& code, const QString& message, const QVariant& details,
        QByteArray& out, QString* error = nullptr);
    // Decodes a reply; empty bytes give NotImplemented, bad bytes an error with kCodecError.
    static MethodResponse decodeEnvelope(const QByteArray& bytes);
};

} // namespace veneer
