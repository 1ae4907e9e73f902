#include "HttpMasking.h"

#include <QRegularExpression>

namespace {

const QString kSecretKeys
    = QStringLiteral("privateKey|private_key|share|challenge|signature|authToken|authorization|token");

} // namespace

HttpHeaders HttpMasking::maskHeaders(const HttpHeaders& headers)
{
    HttpHeaders masked = headers;
    for (auto& h : masked) {
        const QByteArray name = h.first.toLower();
        if (name.contains("authorization") || name.contains("token") || name.contains("api-key"))
            h.second = "***";
    }
    return masked;
}

QString HttpMasking::maskBody(const QString& body)
{
    // A key may end a longer name (accessToken); only quoted values are masked in JSON.
    static const QRegularExpression json(
        QStringLiteral("(\"?[A-Za-z0-9_]*(?:%1)\"?\\s*:\\s*\")[^\"]+(\")").arg(kSecretKeys),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression form(
        QStringLiteral("([A-Za-z0-9_]*(?:%1)=)[^&\\s]+").arg(kSecretKeys), QRegularExpression::CaseInsensitiveOption);
    QString masked = body;
    masked.replace(json, QStringLiteral("\\1***\\2"));
    masked.replace(form, QStringLiteral("\\1***"));
    return masked;
}

QString HttpMasking::maskUrl(const QUrl& url)
{
    QString shown = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() >= 0)
        shown += QLatin1Char(':') + QString::number(url.port());
    const QString path = url.path();
    if ((!path.isEmpty() && path != QLatin1String("/")) || url.hasQuery() || !url.userInfo().isEmpty()
        || url.hasFragment())
        shown += QStringLiteral("/***");
    return shown;
}

QString HttpMasking::headersText(const HttpHeaders& headers)
{
    QStringList parts;
    for (const auto& h : maskHeaders(headers))
        parts.append(QString::fromLatin1(h.first) + QStringLiteral(": ") + QString::fromUtf8(h.second));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
