#pragma once
// Which in-app viewer may show a received file, decided from its content:
// pictures in the picture browser, text as read-only text, PDF in the web
// engine's PDF viewer. Anything else has no viewer here and can only be saved
// as a copy; a received file is never handed to the desktop or run. Safe
// from any thread.
#include <QString>

class BigFilePreview {
public:
    enum class Kind { None, Image, Text, Pdf };
    // Text longer than this shows only its start.
    static constexpr qint64 kTextLimit = 512 * 1024;

    static Kind kindOf(const QString& path);
    // The start of a text file, as UTF-8.
    static QString readText(const QString& path);
    // Copies the file into folder under its own name ("name (2).ext" and so
    // on when that is taken), readable and writable but never executable.
    // The copy's path, or null when it could not be made.
    static QString saveCopy(const QString& path, const QString& folder);
};
