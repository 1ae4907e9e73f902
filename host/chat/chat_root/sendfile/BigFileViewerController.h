#pragma once
// The big-file viewer's class operations that other chat parts use: the icon
// of a file by its name's extension (the bubble and the quote row take the
// small icons, the viewer the big ones).
#include <QString>

class BigFileViewerController {
public:
    // The icon's image name for the file name's extension, compared in lower
    // case; "file_type_unknow" for no name, no extension or one not known;
    // "_big" added when big.
    static QString getFileIconByExtention(const QString& fileName, bool bigImage);
};
