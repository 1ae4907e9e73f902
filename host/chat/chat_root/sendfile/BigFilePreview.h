#pragma once
// Which in-app viewer may show a received file, decided from its content and
// name: pictures in the picture browser, text as read-only text. Anything
// else has no viewer here; a received file is never handed to the desktop
// or run. Safe from any thread.
#include <QString>

class BigFilePreview {
public:
    enum class Kind { None, Image, Text };
    // Text longer than this shows only its start.
    static constexpr qint64 kTextLimit = 512 * 1024;

    static Kind kindOf(const QString& path);
    // The start of a text file, as UTF-8.
    static QString readText(const QString& path);
};
