#include "veneer/StandardMethodCodec.h"

#include "veneer/StandardMessageCodec.h"

namespace veneer {

MethodResponse MethodResponse::success(const QVariant& value)
{
    MethodResponse r;
    r.kind = Kind::Success;
    r.value = value;
    return r;
}

MethodResponse MethodResponse::error(const QString& code, const QString& message, const QVariant& details)
{
    MethodResponse r;
    r.kind = Kind::Error;
    r.code = code;
    r.message = message;
    r.details = details;
    return r;
}

MethodResponse MethodResponse::notImplemented()
{
    MethodResponse r;
    r.kind = Kind::NotImplemented;
    return r;
}

MethodResponse MethodResponse::missingHandler(const QString& channel)
{
    MethodResponse r;
    r.kind = Kind::MissingHandler;
    r.message = QStringLiteral("No handler for channel %1").arg(channel);
    return r;
}

bool StandardMethodCodec::encodeMethodCall(const MethodCall& call, QByteArray& out, QString* error)
{
    QByteArray buffer;
    if (!StandardMessageCodec::writeValue(buffer, call.method, error)
        || !StandardMessageCodec::writeValue(buffer, call.arguments, error))
        return false;
    out = buffer;
    return true;
}

bool StandardMethodCodec::decodeMethodCall(const QByteArray& bytes, MethodCall& call, QString* error)
{
    qsizetype pos = 0;
    QVariant method;
    QVariant arguments;
    if (!StandardMessageCodec::readValue(bytes, pos, method, error)
        || !StandardMessageCodec::readValue(bytes, pos, arguments, error))
        return false;
    if (method.metaType().id() != QMetaType::QString) {
        if (error)
            *error = QStringLiteral("method name is not a string");
        return false;
    }
    if (pos != bytes.size()) {
        if (error)
            *error = QStringLiteral("unexpected bytes after the method call");
        return false;
    }
    call.method = method.toString();
    call.arguments = arguments;
    return true;
}

bool StandardMethodCodec::encodeSuccessEnvelope(const QVariant& value, QByteArray& out, QString* error)
{
    QByteArray buffer(1, '\0');
    if (!StandardMessageCodec::writeValue(buffer, value, error))
        return false;
    out = buffer;
    return true;
}

bool StandardMethodCodec::encodeErrorEnvelope(
    const QString& code, const QString& message, const QVariant& details, QByteArray& out, QString* error)
{
    QByteArray buffer(1, '\1');
    if (!StandardMessageCodec::writeValue(buffer, code, error)
        || !StandardMessageCodec::writeValue(buffer, message.isNull() ? QVariant() : QVariant(message), error)
        || !StandardMessageCodec::writeValue(buffer, details, error))
        return false;
    out = buffer;
    return true;
}

MethodResponse StandardMethodCodec::decodeEnvelope(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return MethodResponse::notImplemented();
    const quint8 flag = quint8(bytes.at(0));
    qsizetype pos = 1;
    QString reason;
    if (flag == 0) {
        QVariant value;
        if (StandardMessageCodec::readValue(bytes, pos, value, &reason) && pos == bytes.size())
            return MethodResponse::success(value);
    } else if (flag == 1) {
        QVariant code;
        QVariant message;
        QVariant details;
        if (StandardMessageCodec::readValue(bytes, pos, code, &reason)
            && StandardMessageCodec::readValue(bytes, pos, message, &reason)
            && StandardMessageCodec::readValue(bytes, pos, details, &reason)) {
            const bool codeOk = code.metaType().id() == QMetaType::QString;
            const bool messageOk = !message.isValid() || message.metaType().id() == QMetaType::QString;
            if (codeOk && messageOk && pos == bytes.size())
                return MethodResponse::error(code.toString(), message.toString(), details);
            reason = QStringLiteral("malformed error envelope");
        }
    } else {
        reason = QStringLiteral("unknown envelope flag %1").arg(flag);
    }
    if (reason.isEmpty())
        reason = QStringLiteral("unexpected bytes after the reply");
    return MethodResponse::error(QString::fromLatin1(MethodResponse::kCodecError), reason);
}

} // namespace veneer
