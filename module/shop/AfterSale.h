#pragma once
// The after-sale rules of the order detail, without widgets: the records'
// times and pictures, the latest record, the return contact, the application
// form's state, the picked picture paths, the upload answer, and the return
// waybill's prefill and body. Main thread only.
#include "api/ApiReply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace shop {

struct AfterSale {
    // -1 for none; else the record with the greatest "createTime" (the earlier on a tie).
    static int _findLatestRefundIndex(const QJsonArray& records);
    // An integer, or a text holding one; 0 otherwise.
    static qint64 _parseTimestampToMillis(const QJsonValue& value);
    // "yyyy-MM-dd HH:mm:ss" in local time; empty when absent or unreadable.
    static QString _formatTimestamp(const QJsonValue& value);
    // The addresses in one text, split at commas (also full-width), blanks and line breaks.
    static QStringList _parseImageUrls(const QJsonValue& value);
    static std::optional<QJsonObject> _parseRefundExpressInfo(const QJsonValue& value);
    // What "复制联系人信息" puts on the clipboard.
    static QString contactText(const QJsonObject& record);
    // The host's answer to "pickImage" as file paths.
    static QStringList pickedPaths(const QVariant& answer);
    // The message shown for a failure: its first "Exception: " removed, the fallback when nothing is left.
    static QString failureText(const QString& message, const QString& fallback);

    // The picture address of an upload answer, or the reason it has none.
    struct Upload {
        QString url;
        QString error;
    };
    static Upload uploadedUrl(const shellapi::ApiReply& reply);

    // The application form while its dialog is open.
    struct Slot {
        QString url;
        bool uploading = false;
    };
    struct Form {
        QString reason;
        std::optional<int> refundType;
        std::optional<QString> formError;
        QList<Slot> imageSlots { Slot {} };

        // The application ({"reason", "type", "images" when any}), or none
        // with the form's error set.
        std::optional<QJsonObject> submit();
    };
    static QJsonObject applyBody(const QString& orderSubId, const QJsonObject& application);

    struct Waybill {
        QString expressCompany;
        QString expressNumber;
        QString contactName;
        QString phone;
        QString address;
    };
    // The dialog's first values: the sent waybill's, the contact from the first record otherwise.
    static Waybill prefill(const QJsonArray& records, const std::optional<QJsonObject>& returnInfo);
    // {"orderSubId", "expressCompany", "expressNumber"} and the others when not empty, all trimmed;
    // none when company or number is empty.
    static std::optional<QJsonObject> waybillBody(const QString& orderSubId, const Waybill& form);
};

} // namespace shop
