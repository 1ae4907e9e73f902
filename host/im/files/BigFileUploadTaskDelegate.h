#pragma once
// What a chunked upload reports, always on the main thread. Chunk numbers and
// counts are -1 in reports that come before any chunk (a refused start, or a
// file the server already holds); the error code is -1.
#include <QString>

class BigFileUploadTaskDelegate {
public:
    virtual ~BigFileUploadTaskDelegate() = default;

    virtual void onUploading(const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int percent,
        int chunk, int chunks)
        = 0;
    virtual void onUploadSuccess(
        const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int chunk, int chunks)
        = 0;
    virtual void onError(const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int errorCode,
        int chunk, int chunks)
        = 0;
    virtual void onPause(
        const QString& fileName, const QString& fileMd5, const QString& fileFullPath, int chunck, int chuncks)
        = 0;
};
