#include "screens/LocationUtils.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "im/files/SafeFileName.h"
#include "os/Config.h"
#include "os/Log.h"
#include "screens/LocationTextsData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

QString LocationUtils::getLocationPreviewFileSavedDir()
{
    return MediaUpload::dir(QStringLiteral("location"));
}

QString LocationUtils::getLocationPreviewFileSavedDirHasSlash()
{
    const QString dir = getLocationPreviewFileSavedDir();
    return dir.isNull() ? QString() : dir + QLatin1Char('/');
}

QString LocationUtils::getLocationPreviewFilePath(const QString& fileName)
{
    if (SafeFileName::baseName(fileName) != fileName)
        return {};
    return SafeFileName::pathIn(getLocationPreviewFileSavedDir(), fileName);
}

QString LocationUtils::generateLocationPreviewFileName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toUpper()
        + QStringLiteral(".jpg");
}

void LocationUtils::saveMapScreenShot(
    const QImage& image, int, const QString& locationTitle, const QString& fileSavedName, const SaveComplete& complete)
{
    if (image.isNull()) {
        Log::warn(QStringLiteral("【位置消息-截图-保存】bitmap为空，没有成功截到位置预览图！"));
        if (complete)
            complete(false, {}, locationTitle);
        return;
    }
    if (fileSavedName.isEmpty()) {
        Log::warn(QStringLiteral("【位置消息-截图-保存】要保存的fileName为空，位置预览图无法成功保存哦！"));
        if (complete)
            complete(false, {}, locationTitle);
        return;
    }
    Log::info(
        QStringLiteral("【位置消息-截图-保存】要保存的文件名为：%1，预览图保存进入下一步.....").arg(fileSavedName));
    // Only a plain name is written, and a failed write reports failure.
    const QString path = SafeFileName::baseName(fileSavedName) == fileSavedName
        ? BasicTool::imageCompressForQualityAndWidth(image, 0.5, 480, getLocationPreviewFileSavedDir(), fileSavedName)
        : QString();
    Log::info(QStringLiteral("【位置消息-截图-保存】图片压缩保存完成（成功了吗？%1），压缩后保存的路径为：%2")
            .arg(int(!path.isEmpty()))
            .arg(path));
    if (complete)
        complete(!path.isEmpty(), path, locationTitle);
}

void LocationUtils::uploadLocationPreviewFile(const QString& fileName,
    const std::function<void(const QString&)>& completeFail, const std::function<void(const QVariant&)>& completeSucess)
{
    MediaUpload::upload(
        getLocationPreviewFileSavedDir(), fileName, FileServlets::localUid(), QStringLiteral("LocationPreviewUploader"),
        true,
        [](qint64 completed, qint64 total) {
            if (total > 0)
                Log::info(QStringLiteral("【位置消息-截图-上传】上传进度> %1")
                        .arg(double(completed) / double(total), 0, 'f', 6));
        },
        [completeFail](const QString& error) {
            Log::warn(QStringLiteral("【位置消息-截图-上传】文件上传失败【NO】：%1").arg(error));
            if (completeFail)
                completeFail(error);
        },
        [completeSucess](const QVariant& response) {
            Log::info(QStringLiteral("【位置消息-截图-上传】文件上传成功【OK】：%1")
                    .arg(QString::fromUtf8(QJsonDocument::fromVariant(response).toJson(QJsonDocument::Compact))));
            if (completeSucess)
                completeSucess(response);
        });
}

QString LocationUtils::getPreviewImageDownloadURL(const QString& fileName, bool dump)
{
    const QString uid = FileServlets::localUid();
    if (uid.isEmpty())
        return {};
    return FileServlets::downloadUrl(QStringLiteral("BinaryDownloader:location_d"),
        { uid, fileName, dump ? QStringLiteral("1") : QStringLiteral("0") });
}

QString LocationUtils::getPreviewImageDownloadURL2(double longitude, double latitude)
{
    const Config& config = Config::instance();
    return config.string(QStringLiteral("maps.staticMapBase"))
        + QStringLiteral("/v3/staticmap?location=%1,%2&zoom=14&scale=2&size=240*100&key=%3")
              .arg(longitude, 0, 'f', 6)
              .arg(latitude, 0, 'f', 6)
              .arg(config.string(QStringLiteral("maps.staticMapKey")));
}

QString LocationUtils::getPOIItemName(const QVariant& name)
{
    return BasicTool::isStringEmpty(name)
        ? LanguageManager::sharedManager().localizedString(QStringLiteral("location_default_name"))
        : name.toString();
}

QString LocationUtils::getPOIItemAddr(const QString& address, double longitude, double latitude)
{
    if (!BasicTool::isStringEmpty(address))
        return address;
    return LanguageManager::sharedManager()
        .localizedString(QStringLiteral("location_coordinates"))
        .arg(longitude, 0, 'f', 6)
        .arg(latitude, 0, 'f', 6);
}

std::optional<maps::PointOfInterest> LocationUtils::changeToPoiItem(
    const maps::ReverseGeocodeResponse& response, const maps::GeoCoordinate& location)
{
    if (!response.regeocode)
        return std::nullopt;
    const maps::ReverseGeocodeResult& result = *response.regeocode;
    const QString tag = QStringLiteral("【位置消息-changeToPoiItem】");
    QString name;
    if (const auto& c = result.addressComponent) {
        Log::info(tag
            + QStringLiteral("building=%1, neighborhood=%2, street=%3, number=%4, township=%5, formattedAddress=%6")
                .arg(c->building, c->neighborhood, c->street, c->number, c->township, result.formattedAddress));
        if (!c->building.isEmpty())
            name = c->building;
        else if (!c->neighborhood.isEmpty())
            name = c->neighborhood;
        else if (!c->number.isNull() && !(c->street + c->number).isEmpty())
            name = c->street + c->number;
        else if (!c->township.isEmpty())
            name = c->township;
    } else {
        Log::info(tag + QStringLiteral("formattedAddress=%1").arg(result.formattedAddress));
    }
    if (name.isEmpty())
        name = result.formattedAddress;
    return maps::PointOfInterest { name, result.formattedAddress, location };
}

QHash<int, QString> LocationUtils::errorInfoMapping()
{
    // The codes and the keys of their texts: a function-local static, built
    // once, safely, whichever thread asks first; the texts follow the language.
    static const QHash<int, QString> keys = [] {
        QHash<int, QString> out;
        const QJsonObject table = QJsonDocument::fromJson(QByteArray(kLocationTextsJson))
                                      .object()
                                      .value(QStringLiteral("mapSearchErrors"))
                                      .toObject();
        for (auto it = table.begin(); it != table.end(); ++it)
            out.insert(it.key().toInt(), it.value().toString());
        return out;
    }();
    QHash<int, QString> texts;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        texts.insert(it.key(), LanguageManager::sharedManager().localizedString(it.value()));
    return texts;
}

QString LocationUtils::errorDescriptionWithCode(int code)
{
    const QString text = errorInfoMapping().value(code, QStringLiteral("(null)"));
    const Config& config = Config::instance();
    return LanguageManager::sharedManager()
        .localizedString(QStringLiteral("location_error_description"))
        .arg(text, config.string(QStringLiteral("maps.errorHeaderName")),
            config.string(QStringLiteral("maps.errorCodePage")));
}
