#include "FakeState.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <cstdio>

namespace fakehttp {

std::optional<QJsonObject> FakeState::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

bool FakeState::save(const QString& path, const QJsonObject& state)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    return file.commit();
}

void FakeState::keep(HttpServer& server, const QString& path, std::function<QJsonObject()> snapshot)
{
    QObject::connect(&server, &HttpServer::requestHandled, &server, [path, snapshot = std::move(snapshot)] {
        if (!save(path, snapshot()))
            std::fprintf(stderr, "cannot write the state to %s\n", qPrintable(path));
    });
}

QJsonArray FakeState::fromSet(const QSet<QString>& set)
{
    QStringList sorted(set.cbegin(), set.cend());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

QSet<QString> FakeState::toSet(const QJsonValue& value)
{
    QSet<QString> out;
    for (const QJsonValue& v : value.toArray())
        if (v.isString())
            out.insert(v.toString());
    return out;
}

bool FakeState::fromJson(const QJsonValue& j, QString& v)
{
    v = j.toString();
    return j.isString();
}

bool FakeState::fromJson(const QJsonValue& j, int& v)
{
    v = j.toInt();
    return j.isDouble();
}

bool FakeState::fromJson(const QJsonValue& j, QStringList& v)
{
    if (!j.isArray())
        return false;
    for (const QJsonValue& e : j.toArray())
        v.append(e.toString());
    return true;
}

bool FakeState::fromJson(const QJsonValue& j, QJsonObject& v)
{
    v = j.toObject();
    return j.isObject();
}

bool FakeState::fromJson(const QJsonValue& j, QJsonArray& v)
{
    v = j.toArray();
    return j.isArray();
}

} // namespace fakehttp
