// HttpRestHelper: profile photos and voices, big-file lookup.
#include "im/base/BasicTool.h"
#include "im/rest/HttpRestHelper.h"
#include "im/rest/HttpRestParsing.h"
#include "os/Log.h"

using namespace restparsing;

void HttpRestHelper::submitDeleteProfileBinaryToServer(const QString& resourceId, const QString& fileName,
    const QString& resType, TextDone complete, QWidget* hudParentView)
{
    sendPass(QStringLiteral("submitDeleteProfileBinaryToServer"),
        QVariantMap {
            { "resourceId", text(resourceId) }, { "fileName", text(fileName) }, { "resType", text(resType) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::queryPhotosOrVoicesCountFromServer(
    const QString& userUid, CountsDone complete, QWidget* hudParentView)
{
    send(QStringLiteral("queryPhotosOrVoicesCountFromServer"), QVariantMap { { "user_uid", text(userUid) } },
        hudParentView, [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (!ok) {
                complete(false, 0, 0, outcome);
                return;
            }
            int photos = 0;
            int voices = 0;
            const QVariant parsed = parseJson(value);
            for (const QVariant& pair : parsed.toList()) {
                const QVariantList p = pair.toList();
                const QString type = ORUToolKits::textFromJsonValue(p.value(1));
                const int count = BasicTool::getIntValue(ORUToolKits::textFromJsonValue(p.value(0)));
                if (type.isEmpty())
                    continue;
                if (type == QLatin1String("0"))
                    photos = count;
                else if (type == QLatin1String("1"))
                    voices = count;
                else
                    Log::warn(QStringLiteral("【HttpRestHelper.queryPhotosOrVoicesCountFromServer】未知的resType=%1")
                            .arg(type));
            }
            complete(true, photos, voices, outcome);
        });
}

void HttpRestHelper::queryPhotosOrVoicesListFromServer(
    const QString& userUid, int resourceType, MapsDone complete, QWidget* hudParentView)
{
    const QString uid = text(userUid);
    const QString type = QString::number(resourceType);
    send(QStringLiteral("queryPhotosOrVoicesListFromServer"), QVariantMap { { "user_uid", uid }, { "res_type", type } },
        hudParentView, [complete, uid, type](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (!ok) {
                complete(false, {}, outcome);
                return;
            }
            static const char* const columns[]
                = { "resource_id", "res_file_name", "res_human_size", "res_size", "view_count", "create_time" };
            QList<QVariantMap> rows;
            for (const QVariant& r : parseJson(value).toList()) {
                if (r.typeId() != QMetaType::QVariantList)
                    continue;
                const QVariantList cells = r.toList();
                QVariantMap row { { "user_uid", uid }, { "res_type", type } };
                for (int i = 0; i < 6; ++i)
                    row.insert(QLatin1String(columns[i]), ORUToolKits::textFromJsonValue(cells.value(i)));
                rows.append(row);
            }
            complete(true, rows, outcome);
        });
}

void HttpRestHelper::queryPhotosPreviewListFromServer(const QString& userUid, JsonDone complete, QWidget* hudParentView)
{
    send(QStringLiteral("queryPhotosPreviewListFromServer"), QVariantMap { { "user_uid", text(userUid) } },
        hudParentView, [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (ok)
                complete(true, parseJson(value), outcome);
            else
                complete(false, QVariant(), outcome);
        });
}

void HttpRestHelper::queryBigFileInfoFromServer(const QString& fileMd5, const QString& userUid, int fileType,
    BigFileDone complete, QWidget* hudParentView, LocalError completeForLocalError)
{
    send(
        QStringLiteral("queryBigFileInfoFromServer"),
        QVariantMap {
            { "file_md5", text(fileMd5) }, { "user_uid", text(userUid) }, { "file_type", QString::number(fileType) } },
        hudParentView,
        [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            const QVariantMap info = parseObject(value).toMap();
            if (!ok || info.isEmpty()) {
                complete(false, QStringLiteral("-1"), 0, ok ? RestOutcome::Refused : outcome);
                return;
            }
            const QString chunks = ORUToolKits::textFromJsonValue(info.value(QStringLiteral("chunkCount")));
            const int chunkCount = chunks.trimmed().isEmpty() ? 1 : chunks.trimmed().toInt();
            complete(true, ORUToolKits::textFromJsonValue(info.value(QStringLiteral("retCode"))), chunkCount, outcome);
        },
        true, std::move(completeForLocalError));
}
