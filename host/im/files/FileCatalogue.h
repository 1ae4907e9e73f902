#pragma once
// The fixed tables of the file servlets: upload servlets and their fields,
// download URL formats, media folders, size limits, chunk sizes, the keys of
// the user texts and the log templates. Read from the bundled data file once;
// safe from any thread, except text(), which reads the app's texts.
#include <QString>
#include <QStringList>

class FileCatalogue {
public:
    struct UploadServlet {
        QStringList fields; // the text fields, in the order the server lists them
        QString filePart; // "file" or "mFile"
    };

    // Empty fields and part for an unknown name.
    static UploadServlet uploadServlet(const QString& name);
    // The download servlet of a key ("BigFileDownloader", "BinaryDownloader:image_d", ...).
    static QString downloadServlet(const QString& key);
    // Its query format: "%1" is the servlet URL, then the values in order.
    static QString downloadFormat(const QString& key);
    // "/sparrowtalk_pro/<kind>" for "avatar", "photo", "pvoice", "image", "voice",
    // "file", "shortvideo", "location".
    static QString mediaDir(const QString& kind);
    // Largest accepted size in bytes: "chatImage", "profilePhoto", "voice",
    // "bigFile", "shortVideo", "avatar"; 0 when unknown.
    static qint64 limit(const QString& kind);
    static qint64 smallChunkSize();
    static qint64 smallFileMax();
    static qint64 largeChunkSize();
    // A user text (with %1, %2 ... places) in the app's language; the table
    // names it by its key in the app's texts. Null when unknown. Main thread.
    static QString text(const QString& id);
    // A log template (with %1, %2 ... places), the same in every language; null when unknown.
    static QString logText(const QString& id);
};
