#pragma once
// The compliance document page's decisions, without widgets: the reference
// of each uploaded document (in the order of each document's first upload;
// a removed file keeps its place), which uploads are running, the answers to
// submit, and the check of a picked file before it is uploaded (an image of
// a known type within the size limit, "finance.uploadMaxBytes").
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kyc {

class ComplianceUploads {
public:
    enum class FileProblem { Unreadable, TooLarge, WrongType };
    static constexpr qint64 kDefaultMaxBytes = 10 * 1024 * 1024;

    // Why the file may not be uploaded, or nothing; the type is read from the
    // file's first bytes (JPEG or PNG), not from its name.
    static std::optional<FileProblem> checkFile(const QString& path);
    static qint64 maxBytes();

    bool hasFile(const QString& id) const;
    bool isUploading(const QString& id) const { return uploading_.contains(id); }
    bool anyUploading() const { return !uploading_.isEmpty(); }
    bool anyFile() const;
    void setUploading(const QString& id, bool uploading);
    // A new reference replaces an earlier one of the same document.
    void setFile(const QString& id, const QString& reference);
    void removeFile(const QString& id);
    // {document id, reference} of every document that holds a file, in order.
    QList<std::pair<QString, QString>> answers() const;

private:
    QList<std::pair<QString, std::optional<QString>>> files_;
    QList<QString> uploading_;
};

} // namespace kyc
