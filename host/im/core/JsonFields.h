#pragma once
// Reads the fields of one record out of a JSON object (through os/JsonRead)
// with the reader rules of the wire format: a missing key (or a JSON null) keeps the field's default, an
// unknown key is logged and skipped, and a value of the wrong kind fails the
// whole record rather than leaving a half-converted value behind.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

class JsonFields {
public:
    JsonFields(const QJsonObject& object, const QString& record, const QStringList& knownKeys);

    void text(const QString& key, QString& out);
    void text(const QString& key, std::optional<QString>& out);
    void int32(const QString& key, qint32& out);
    void int64(const QString& key, qint64& out);
    void boolean(const QString& key, bool& out);

    bool ok() const { return error_.isEmpty(); }
    // "<record>.<key>: <what was wrong>" for the first bad field.
    QString error() const { return error_; }

    // The record when every field read cleanly, else nothing with *error set.
    template <class Record> std::optional<Record> result(Record record, QString* error) const
    {
        if (ok())
            return record;
        if (error)
            *error = error_;
        return std::nullopt;
    }

private:
    // The value under key, or nothing when absent or null.
    std::optional<QJsonValue> present(const QString& key) const;
    void fail(const QString& key, const QString& why);

    const QJsonObject& object_;
    QString record_;
    QString error_;
};
