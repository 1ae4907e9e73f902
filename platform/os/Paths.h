#pragma once
// The app's folders. Everything lives under one home folder, which the
// TOLVANA_HOME environment variable moves (tests use a fresh one each). What
// the app makes here is its user's alone: folders 0700, data files 0600. A
// home that already exists open to others is narrowed to 0700 when it is the
// user's own, and reported otherwise.
#include <QString>
#include <QStringList>

class Paths {
public:
    static QString home();
    static QString documents(); // databases and kept files
    static QString caches(); // re-creatable data
    static QString temporary();
    // What the user keeps of what the app fetched (pictures saved from
    // pages), in place of a phone's shared external storage.
    static QString externalStorage();
    static QString preferences(); // user defaults
    static QString keychain(); // the protected credential store
    // The folder of the executables and shared libraries (TOLVANA_BUNDLE overrides).
    static QString bundle();
    // Creates the folder (and parents) when missing, readable by its owner
    // only (0700); returns the path. Folders that exist keep their mode.
    static QString ensure(const QString& path);
    // Creates the file empty when missing and leaves it readable and writable
    // by its owner only (0600); false when that cannot be done.
    static bool restrictToOwner(const QString& file);
    // Renames a damaged file (and each of its companions, the file's name plus
    // a suffix, that exist) aside to "<file>.damaged-<UTC time>", never over
    // another file, so that a fresh one can take its place while nothing of it
    // is lost. Returns the new name, or empty when the file could not be moved.
    static QString keepAside(const QString& file, const QStringList& companionSuffixes = {});
    // Copies the file (and its companions that exist) to "<file>.<kind>-<UTC
    // time>", never over another file, before the file is changed in a way
    // that cannot be undone. Returns the copy's name, or empty (and no copy)
    // when any part could not be copied.
    static QString keepCopy(const QString& file, const QString& kind, const QStringList& companionSuffixes = {});
};
