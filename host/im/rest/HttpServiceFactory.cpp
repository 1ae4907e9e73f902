#include "im/rest/HttpServiceFactory.h"

#include "os/Log.h"

#include <QMutex>

namespace {
QMutex mutex;
std::optional<QHash<QString, std::shared_ptr<HttpService>>>& registry()
{
    static std::optional<QHash<QString, std::shared_ptr<HttpService>>> r;
    return r;
}
}

void HttpServiceFactory::addServices(const QString& url)
{
    addServices(kDefaultServiceName, url, false);
}

void HttpServiceFactory::addServices(const QString& serviceName, const QString& url)
{
    addServices(serviceName, url, false);
}

void HttpServiceFactory::addServices(const QString& serviceName, const QString& url, bool overWriteIfExists)
{
    QMutexLocker lock(&mutex);
    if (!registry())
        registry().emplace();
    if (serviceName.isNull()) {
        Log::warn(QStringLiteral("【警告】HTTP服务名称不可为空，增加新服务到服务列表失败！"));
        return;
    }
    if (registry()->contains(serviceName) && !overWriteIfExists) {
        Log::warn(QStringLiteral("【警告】服务%1已经存在，再新添加到它到服务列表失败！").arg(serviceName));
        return;
    }
    registry()->insert(serviceName, std::make_shared<HttpService>(url));
}

std::shared_ptr<HttpService> HttpServiceFactory::getService(const QString& serviceName)
{
    if (serviceName.isNull()) {
        Log::warn(QStringLiteral("【警告】获取服务失败，serviceName==nil."));
        return nullptr;
    }
    QMutexLocker lock(&mutex);
    if (!registry() || !registry()->contains(serviceName)) {
        Log::warn(QStringLiteral("【警告】获取服务失败，可能是你指定的服务尚未添加到服务列表中,serviceName=%1")
                .arg(serviceName));
        return nullptr;
    }
    return registry()->value(serviceName);
}

std::shared_ptr<HttpService> HttpServiceFactory::getDefaultService()
{
    return getService(kDefaultServiceName);
}

std::optional<QHash<QString, std::shared_ptr<HttpService>>> HttpServiceFactory::getServices()
{
    QMutexLocker lock(&mutex);
    return registry();
}
