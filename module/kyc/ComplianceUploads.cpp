#include "kyc/ComplianceUploads.h"

#include "os/Config.h"

#include <QFile>

namespace kyc {

qint64 ComplianceUploads::maxBytes()
{
    return Config::instance().integer(QStringLiteral("finance.uploadMaxBytes"), kDefaultMaxBytes);
}

std::optional<ComplianceUploads::FileProblem> ComplianceUploads::checkFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileProblem::Unreadable;
    if (file.size() > maxBytes())
        return FileProblem::TooLarge;
    const QByteArray head = file.read(8);
    const bool jpeg = head.startsWith(QByteArray("\xFF\xD8\xFF", 3));
    const bool png = head == QByteArray("\x89PNG\r\n\x1A\n", 8);
    if (!jpeg && !png)
        return FileProblem::WrongType;
    return std::nullopt;
}

bool ComplianceUploads::hasFile(const QString& id) const
{
    for (const auto& [key, reference] : files_)
        if (key == id)
            return reference.has_value();
    return false;
}

bool ComplianceUploads::anyFile() const
{
    for (const auto& entry : files_)
        if (entry.second)
            return true;
    return false;
}

void ComplianceUploads::setUploading(const QString& id, bool uploading)
{
    uploading_.removeAll(id);
    if (uploading)
        uploading_.append(id);
}

void ComplianceUploads::setFile(const QString& id, const QString& reference)
{
    for (auto& entry : files_) {
        if (entry.first == id) {
            entry.second = reference;
            return;
        }
    }
    files_.append({ id, reference });
}

void ComplianceUploads::removeFile(const QString& id)
{
    for (auto& entry : files_)
        if (entry.first == id)
            entry.second.reset();
}

QList<std::pair<QString, QString>> ComplianceUploads::answers() const
{
    QList<std::pair<QString, QString>> out;
    for (const auto& [id, reference] : files_)
        if (reference)
            out.append({ id, *reference });
    return out;
}

} // namespace kyc
