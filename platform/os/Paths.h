#pragma once
// The app's folders. Everything lives under one home folder, which the
// TOLVANA_HOME environment variable moves (tests use a fresh one each).
#include <QString>

class Paths {
public:
    static QString home();
    static QString documents();   // databases and kept files
    static QString caches();      // re-creatable data
    static QString temporary();
    static QString preferences(); // user defaults
    static QString keychain();    // the protected credential store
    // The folder of the executables and shared libraries (TOLVANA_BUNDLE overrides).
    static QString bundle();
    // Creates the folder (and parents) when missing; returns the path.
    static QString ensure(const QString& path);
};
