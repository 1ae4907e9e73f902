#pragma once
// The process-wide registry of IM REST endpoints by name. The one name in use
// is "default_service", registered when HttpRestHelper is first made. Safe from
// any thread; services live for the process.
#include "im/rest/HttpService.h"

#include <QHash>
#include <memory>
#include <optional>

class HttpServiceFactory {
public:
    static inline const QString kDefaultServiceName = QStringLiteral("default_service");

    static void addServices(const QString& url);
    static void addServices(const QString& serviceName, const QString& url);
    // A null name logs a warning and registers nothing; an existing name is
    // kept (with a warning) unless overwrite is asked for.
    static void addServices(const QString& serviceName, const QString& url, bool overWriteIfExists);

    static std::shared_ptr<HttpService> getService(const QString& serviceName);
    static std::shared_ptr<HttpService> getDefaultService();
    // The whole registry; no value before the first registration.
    static std::optional<QHash<QString, std::shared_ptr<HttpService>>> getServices();
};
