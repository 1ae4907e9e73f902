#include "im/rest/RestCallCatalogue.h"

#include "im/rest/DataFromClient.h"
#include "im/rest/ImRestCallsData.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QHash<QString, RestCallSpec>& table()
{
    static const QHash<QString, RestCallSpec> calls = [] {
        QHash<QString, RestCallSpec> out;
        const QJsonObject all
            = QJsonDocument::fromJson(QByteArray(kImRestCallsJson)).object().value("calls").toObject();
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            const QJsonObject row = it.value().toObject();
            RestCallSpec spec;
            spec.method = it.key();
            spec.processorId = row.value("processor").toInt();
            spec.jobDispatchId = row.value("job").toInt();
            spec.actionId = row.value("action").toInt();
            spec.fullForm = row.value("form").toString() == QLatin1String("full");
            if (row.value("alert").isBool())
                spec.alert = row.value("alert").toBool();
            spec.guardLog = row.value("guardLog").toString();
            out.insert(spec.method, spec);
        }
        return out;
    }();
    return calls;
}
}

const RestCallSpec& RestCallCatalogue::call(const QString& method)
{
    static const RestCallSpec unknown { QString(), DataFromClient::kUnsetId, DataFromClient::kUnsetId,
        DataFromClient::kUnsetId, false, std::nullopt, QString() };
    const auto it = table().constFind(method);
    Q_ASSERT_X(it != table().constEnd(), "RestCallCatalogue::call", qPrintable(method));
    return it == table().constEnd() ? unknown : *it;
}

QStringList RestCallCatalogue::methods()
{
    return table().keys();
}
