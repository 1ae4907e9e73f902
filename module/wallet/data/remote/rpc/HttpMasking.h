#pragma once
// What of an HTTP exchange may be shown in traces and logs: credential
// headers, secret values in bodies and the parts of a node URL that often
// carry an access key are replaced with "***".
#include "HttpClientBase.h"

struct HttpMasking {
    // A header whose name (any case) contains "authorization", "token" or "api-key" gets "***".
    static HttpHeaders maskHeaders(const HttpHeaders& headers);
    // JSON-style ("key": "value") and form-style (key=value) values of secret keys become "***".
    static QString maskBody(const QString& body);
    // Scheme, host and port; a path, query or user part becomes "/***".
    static QString maskUrl(const QUrl& url);
    // "{name: value, ...}" of masked headers, for traces.
    static QString headersText(const HttpHeaders& headers);
};
