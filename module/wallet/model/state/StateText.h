#pragma once
// The printable form of a state record: its name, then each field that has a
// value as name=value. Secret fields are written as "<hidden>", never as
// their value, so that a state that reaches a log line leaks nothing.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class StateText {
public:
    explicit StateText(QString record)
        : record_(std::move(record))
    {
    }

    void add(const QString& field, const QString& value) { parts_ << field + QLatin1Char('=') + value; }
    void add(const QString& field, const char* value) { add(field, QString::fromUtf8(value)); }
    void add(const QString& field, bool value) { add(field, value ? QStringLiteral("true") : QStringLiteral("false")); }
    void add(const QString& field, qint64 value) { add(field, QString::number(value)); }
    void add(const QString& field, int value) { add(field, QString::number(value)); }
    void hidden(const QString& field, bool present)
    {
        if (present)
            add(field, QStringLiteral("<hidden>"));
    }
    template <class T> void addObject(const QString& field, const std::optional<T>& value)
    {
        if (value)
            add(field, value->toString());
    }
    template <class T> void addList(const QString& field, const QList<T>& list)
    {
        QStringList items;
        for (const T& item : list)
            items << itemText(item);
        add(field, QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    template <class T> void addList(const QString& field, const std::optional<QList<T>>& list)
    {
        if (list)
            addList(field, *list);
    }
    QString done() const
    {
        return record_ + QStringLiteral(" {") + parts_.join(QStringLiteral(", ")) + QLatin1Char('}');
    }

private:
    template <class T> static QString itemText(const T& item)
    {
        if constexpr (std::is_same_v<T, QString>)
            return item;
        else if constexpr (std::is_arithmetic_v<T>)
            return QString::number(item);
        else if constexpr (requires { item->toString(); })
            return item ? item->toString() : QStringLiteral("null");
        else
            return item.toString();
    }

    QString record_;
    QStringList parts_;
};
