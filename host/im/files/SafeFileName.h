#pragma once
// File names that come from peers or servers become local paths only through
// here: reduced to a plain base name that cannot leave its media folder.
// Safe from any thread.
#include <QString>

class SafeFileName {
public:
    // The last path component without control characters and leading dots;
    // null when nothing usable is left ("", ".", "..", "../").
    static QString baseName(const QString& name);
    // dir + "/" + baseName(name); null when the name is unusable.
    static QString pathIn(const QString& dir, const QString& name);
};
