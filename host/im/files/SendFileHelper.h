#pragma once
// Big files: the checks before sending, the MD5, the copy into the file folder,
// and the chunked upload that runs before the file message is sent.
// Main thread, unless a function says otherwise.
#include "im/base/ObserverCallback.h"
#include "im/store/CVXMessage.h"

#include <QString>
#include <functional>
#include <memory>

class BigFileUploadTaskDelegate;
class QWidget;
class ViewController;

class SendFileHelper {
public:
    // True to go on; otherwise the alert that says why was shown over vc.
    static bool beforeSend_check(const QString& path, ViewController* vc);
    // Computes the MD5 in the background behind a progress indicator over
    // parent; complete (true, md5) or (false, null) on the main thread.
    static void beforeSend_calculateMD5(
        const QString& path, QWidget* parent, std::function<void(bool ok, const QString& md5)> complete);
    // Makes sure a file with the source's content is in the destination folder.
    // A different file already bearing that name is kept, and the copy gets a
    // free name beside it; actualPath (when given) receives where the content is.
    static bool tryCopy(const QString& srcPath, const QString& destPath, QString* actualPath = nullptr);
    // Where the content went and its MD5; both null when the source could not
    // be read or copied. Any thread.
    struct Prepared {
        QString path;
        QString md5;
    };
    static Prepared copyForSend(const QString& srcPath, const QString& destPath);
    // copyForSend in the background behind a progress indicator over parent;
    // complete runs on the main thread.
    static void beforeSend_copy(const QString& srcPath, const QString& destPath, QWidget* parent,
        std::function<void(const Prepared&)> complete);

    // Asks the server what it holds of the file, then uploads the rest in
    // chunks; the observer is called once the whole file is on the server.
    static void processBigFileUpload(const QString& fileName, const QString& filePath, const QString& fileMd5,
        std::shared_ptr<CVXMessage> cme, ObserverCallback uploadedSucessObserver);

    // The checks shared with short videos.
    struct CheckTexts {
        qint64 limit = 0;
        QString missing;
        QString notAFile;
        QString tooLargeTitle;
        QString tooLarge; // with %1: the limit in a readable form
    };
    static bool check(const QString& path, ViewController* vc, const CheckTexts& texts);
    static void calculateMD5(const QString& path, QWidget* parent, const QString& hudText,
        std::function<void(bool ok, const QString& md5)> complete);
    // The resume query and the chunked upload shared with short videos.
    // fileType 0 big file, 1 short video; beforeTask runs just before the task is made.
    static void processChunkedUpload(const QString& fileName, const QString& filePath, const QString& fileMd5,
        std::shared_ptr<BigFileUploadTaskDelegate> listener, int fileType, const QString& servlet,
        std::function<void()> beforeTask);

private:
    template <typename Result>
    static void behindHud(
        QWidget* parent, const QString& hudText, std::function<Result()> work, std::function<void(const Result&)> done);
};
