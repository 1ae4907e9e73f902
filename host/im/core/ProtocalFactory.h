#pragma once
// Builds the packets of the IM link and reads packets and their content records.
// Readers give nothing for bytes that are not a JSON object or hold a field of
// the wrong kind; the caller drops such a packet.
#include "CharsetHelper.h"
#include "PErrorResponse.h"
#include "PKeepAliveResponse.h"
#include "PKickoutInfo.h"
#include "PLoginInfo.h"
#include "PLoginInfoResponse.h"
#include "Protocal.h"
#include "ToolKits.h"

#include <optional>

class ProtocalFactory {
public:
    // The JSON text of a content record.
    template <class Record> static QString create(const Record& record)
    {
        return createFromJson(record.toJsonObject());
    }
    static QString createFromJson(const QJsonObject& object);

    static std::optional<Protocal> parse(const QByteArray& body, QString* error = nullptr);
    // Any content record from JSON bytes, or from JSON text (read as UTF-8).
    template <class Record> static std::optional<Record> parse(const QByteArray& json, QString* error = nullptr)
    {
        const auto object = ToolKits::fromJSONBytesToDictionary(json);
        if (!object) {
            if (error)
                *error = QStringLiteral("the content is not a JSON object");
            return std::nullopt;
        }
        return Record::fromJsonObject(*object, error);
    }
    template <class Record> static std::optional<Record> parseObject(const QString& json, QString* error = nullptr)
    {
        return parse<Record>(CharsetHelper::getBytesWithString(json), error);
    }
    static std::optional<PLoginInfoResponse> parsePLoginInfoResponse(const QString& content, QString* error = nullptr);
    static std::optional<PKeepAliveResponse> parsePKeepAliveResponse(const QString& content, QString* error = nullptr);
    static std::optional<PErrorResponse> parsePErrorResponse(const QString& content, QString* error = nullptr);
    static std::optional<PKickoutInfo> parsePKickoutInfo(const QString& content, QString* error = nullptr);
    static std::optional<PLoginInfo> parsePLoginInfo(const QString& content, QString* error = nullptr);

    static Protocal createPLoginInfo(const PLoginInfo& info);
    static Protocal createPKeepAlive(const QString& fromUserId);
    static Protocal createPLoginoutInfo(const QString& fromUserId);
    static Protocal createCommonData(const QString& content, const QString& fromUserId, const QString& toUserId);
    static Protocal createCommonData(
        const QString& content, const QString& fromUserId, const QString& toUserId, int typeu);
    static Protocal createCommonData(const QString& content, const QString& fromUserId, const QString& toUserId,
        bool qos, const std::optional<QString>& fp, int typeu);
    static Protocal createRecivedBack(
        const QString& fromUserId, const QString& toUserId, const QString& fingerPrint, bool bridge = false);
    // The server's packet; no flow of the client sends it.
    static Protocal createPKickout(const QString& toUserId, int code, const std::optional<QString>& reason);
};
