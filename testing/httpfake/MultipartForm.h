#pragma once
// Reads a multipart/form-data body into its parts, as the file servlets must.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace fakehttp {

struct FormPart {
    QString name;
    QString fileName; // empty for a text field
    bool isFile = false; // the part carried a filename
    QByteArray contentType; // empty when not given
    QByteArray body;
};

class MultipartForm {
public:
    // Nothing when the content type has no boundary or the body is malformed.
    static std::optional<QList<FormPart>> parse(const QByteArray& contentTypeHeader, const QByteArray& body);
};

} // namespace fakehttp
