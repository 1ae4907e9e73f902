#pragma once
// Short videos: the checks before sending, the MD5, the renaming to the
// short-video name and the chunked upload (with its preview). Main thread.
#include "im/base/ObserverCallback.h"
#include "im/store/CVXMessage.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class ViewController;

class SendShortVideoHelper {
public:
    static bool beforeSend_check(const QString& path, ViewController* vc);
    static void beforeSend_calculateMD5(
        const QString& path, QWidget* parent, std::function<void(bool ok, const QString& md5)> complete);
    // Moves the recording into the short-video folder under its final name;
    // the new path, or null (both files removed) when that failed.
    static QString renameUseMD5(const QString& path, const QString& md5, int durationSeconds);
    static void processShortVideoUpload(const QString& fileName, const QString& filePath, const QString& fileMd5,
        std::shared_ptr<CVXMessage> cme, ObserverCallback uploadedSucessObserver);
};
