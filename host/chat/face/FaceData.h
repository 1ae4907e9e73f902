#pragma once
// The faces that travel in message text as codes such as [/smile]: the list
// shipped with the program (FacePackage/face_data.json with its images) and
// the paging of the face board over it.
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

struct FaceMeta {
    QString desc; // the face code, the key of every look-up
    QString imageName; // file in the emoji folder
    QImage image; // null when the file is missing
    // The code without "[/" and "]"; empty for codes of 3 characters or fewer.
    QString displayName() const;
};

class FaceDataProvider {
public:
    // The faces of the resource folder (":/FacePackage" in the program).
    static FaceDataProvider& shared();
    // Reads <folder>/face_data.json and the images of <folder>/emoji. A missing
    // or unreadable file, or one that is not a JSON array, gives no faces.
    explicit FaceDataProvider(const QString& folder);
    FaceDataProvider() = default;

    void putFaces(QList<FaceMeta> faces);
    const QList<FaceMeta>& faces() const { return faces_; }
    // Exact, case-sensitive look-up (the first face of that code); null when
    // unknown. Every text row measured asks it for each code it holds.
    const FaceMeta* getFaceWithDesc(const QString& desc) const;

private:
    QList<FaceMeta> faces_;
    QHash<QString, qsizetype> byDesc_;
};

// Pages of the board: the last cell of every page is the delete key.
struct FacePages {
    int columns = 7;
    int rows = 3;
    int facesPerPage() const { return columns * rows - 1; }
    int pageCount(int faceCount) const;
    // The faces of page p (empty outside the pages).
    QList<FaceMeta> page(const QList<FaceMeta>& faces, int p) const;
};
