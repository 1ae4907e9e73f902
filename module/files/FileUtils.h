#pragma once
// Files the kit stores for the screens: picked images under the lower-case hex
// MD5 of their bytes plus ".jpg" in the documents folder, so equal images
// share one file.
#include <QByteArray>
#include <QString>

namespace kit {

struct FileUtils {
    // The stored file's path. Fails (std::runtime_error) on empty bytes or a
    // file-system error. An existing file is reused only when it holds exactly
    // these bytes; an empty or different one is written over.
    static QString writeDataToTmpFolder(const QByteArray& bytes);
    static QString getDownLoadDir();
};

} // namespace kit
