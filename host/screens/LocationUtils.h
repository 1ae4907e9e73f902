#pragma once
// The location message's helpers: the preview image's folder, name, saving
// and upload; the download address of an uploaded preview and of a static map
// image; the display rules for a place's name and address; the map kit's
// reverse-geocoding result as a point of interest; and the map search error
// texts. Class functions only; callable from any thread (the upload's blocks
// run on the main thread).
#include "maps/MapTypes.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class LocationUtils {
public:
    static QString getLocationPreviewFileSavedDir();
    static QString getLocationPreviewFileSavedDirHasSlash();
    // The path of a preview in the folder; null for a name that is not a
    // plain file name (a peer's message must not reach another folder).
    static QString getLocationPreviewFilePath(const QString& fileName);
    // 32 upper-case hexadecimal digits and ".jpg".
    static QString generateLocationPreviewFileName();

    using SaveComplete = std::function<void(bool success, const QString& savedPath, const QString& locationTitle)>;
    // Saves the image 480 wide as JPEG (quality 0.5); the completion runs
    // before the call returns, with success false when nothing was written.
    static void saveMapScreenShot(const QImage& image, int status, const QString& locationTitle,
        const QString& fileSavedName, const SaveComplete& complete);
    static void uploadLocationPreviewFile(const QString& fileName,
        const std::function<void(const QString& error)>& completeFail,
        const std::function<void(const QVariant& response)>& completeSucess);

    // Null when no user is logged in.
    static QString getPreviewImageDownloadURL(const QString& fileName, bool dump);
    static QString getPreviewImageDownloadURL2(double longitude, double latitude);

    static QString getPOIItemName(const QVariant& name);
    static QString getPOIItemName(const QString& name) { return getPOIItemName(QVariant(name)); }
    static QString getPOIItemAddr(const QString& address, double longitude, double latitude);

    static std::optional<maps::PointOfInterest> changeToPoiItem(
        const maps::ReverseGeocodeResponse& response, const maps::GeoCoordinate& location);
    // The map search's error codes and their texts in the app's language.
    static QHash<int, QString> errorInfoMapping();
    static QString errorDescriptionWithCode(int code);
};
