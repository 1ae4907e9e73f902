#include "WebViewModel.h"

#include "os/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace browser {

using namespace records;

KeepAlive::KeepAlive()
    : id_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

KeepAlive::~KeepAlive() = default;

void KeepAlive::release()
{
    delete view_.data();
    view_ = nullptr;
}

WebViewModel::WebViewModel(Values v)
    : settings(std::move(v.settings))
    , tabIndex_(v.tabIndex)
    , url_(std::move(v.url))
    , title_(std::move(v.title))
    , favicon_(std::move(v.favicon))
    , progress_(v.progress)
    , isDesktopMode_(v.isDesktopMode)
    , isIncognitoMode_(v.isIncognitoMode)
    , javaScriptConsoleHistory_(std::move(v.javaScriptConsoleHistory))
    , isSecure_(v.isSecure)
    , windowId_(v.windowId)
{
    const QDateTime now = Clock::current().now();
    createdTime_ = v.createdTime.value_or(now);
    lastOpenedTime_ = v.lastOpenedTime.value_or(now);
}

std::shared_ptr<WebViewModel> WebViewModel::withUrl(const QUrl& url, bool incognito)
{
    Values v;
    v.url = url;
    v.isIncognitoMode = incognito;
    return std::make_shared<WebViewModel>(std::move(v));
}

namespace {
template <class T> bool change(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void WebViewModel::setTabIndex(std::optional<int> v)
{
    if (change(tabIndex_, v))
        notifyListeners();
}
void WebViewModel::setUrl(std::optional<QUrl> v)
{
    if (change(url_, v))
        notifyListeners();
}
void WebViewModel::setTitle(std::optional<QString> v)
{
    if (change(title_, v))
        notifyListeners();
}
void WebViewModel::setFavicon(std::optional<Favicon> v)
{
    if (change(favicon_, v))
        notifyListeners();
}
void WebViewModel::setProgress(double v)
{
    if (change(progress_, v))
        notifyListeners();
}
void WebViewModel::setLoaded(bool v)
{
    if (change(loaded_, v))
        notifyListeners();
}
void WebViewModel::setIsDesktopMode(bool v)
{
    if (change(isDesktopMode_, v))
        notifyListeners();
}
void WebViewModel::setIsIncognitoMode(bool v)
{
    if (change(isIncognitoMode_, v))
        notifyListeners();
}
void WebViewModel::setIsSecure(bool v)
{
    if (change(isSecure_, v))
        notifyListeners();
}
void WebViewModel::setLastOpenedTime(const QDateTime& v)
{
    if (change(lastOpenedTime_, v))
        notifyListeners();
}
void WebViewModel::setJavaScriptConsoleHistory(const QStringList& list)
{
    if (change(javaScriptConsoleHistory_, list))
        notifyListeners();
}

void WebViewModel::updateWithValue(const WebViewModel& other)
{
    setTabIndex(other.tabIndex_);
    setUrl(other.url_);
    setTitle(other.title_);
    setFavicon(other.favicon_);
    setProgress(other.progress_);
    setLoaded(other.loaded_);
    setIsDesktopMode(other.isDesktopMode_);
    setIsIncognitoMode(other.isIncognitoMode_);
    setJavaScriptConsoleHistory(other.javaScriptConsoleHistory_);
    setIsSecure(other.isSecure_);
    settings = other.settings;
    controller = other.controller;
}

QJsonObject WebViewModel::toMap() const
{
    QJsonObject o;
    o.insert("tabIndex", orNull(tabIndex_));
    o.insert("url", orNull(url_));
    o.insert("title", orNull(title_));
    o.insert("favicon", orNull(favicon_));
    o.insert("progress", progress_);
    o.insert("isDesktopMode", isDesktopMode_);
    o.insert("isIncognitoMode", isIncognitoMode_);
    o.insert("javaScriptConsoleHistory", QJsonArray::fromStringList(javaScriptConsoleHistory_));
    o.insert("isSecure", isSecure_);
    o.insert("settings", settings ? QJsonValue(*settings) : QJsonValue());
    if (screenshot) {
        QJsonArray bytes;
        for (const char b : *screenshot)
            bytes.append(int(quint8(b)));
        o.insert("screenshot", bytes);
    } else {
        o.insert("screenshot", QJsonValue());
    }
    o.insert("createdTime", dateText(createdTime_));
    o.insert("lastOpenedTime", dateText(lastOpenedTime_));
    return o;
}

QString WebViewModel::toJson() const
{
    return compactJson(toMap());
}

std::shared_ptr<WebViewModel> WebViewModel::fromMap(const QJsonObject& map)
{
    Values v;
    v.tabIndex = optionalInt(map.value("tabIndex"), "tabIndex");
    if (const std::optional<QString> url = optionalText(map.value("url"), "url"))
        v.url = QUrl(*url);
    v.title = optionalText(map.value("title"), "title");
    v.favicon = optionalFavicon(map.value("favicon"));
    // An integer progress is refused on the stored text (see integerProgress).
    const QJsonValue progress = map.value("progress");
    if (!progress.isDouble())
        throw BadRecord("stored browser value of the wrong type: progress");
    v.progress = progress.toDouble();
    v.isDesktopMode = boolean(map.value("isDesktopMode"), "isDesktopMode");
    v.isIncognitoMode = boolean(map.value("isIncognitoMode"), "isIncognitoMode");
    v.isSecure = boolean(map.value("isSecure"), "isSecure");
    const QJsonValue history = map.value("javaScriptConsoleHistory");
    if (!history.isNull() && !history.isUndefined()) {
        if (!history.isArray())
            throw BadRecord("stored browser value of the wrong type: javaScriptConsoleHistory");
        for (const QJsonValue& line : history.toArray())
            v.javaScriptConsoleHistory.append(text(line, "javaScriptConsoleHistory"));
    }
    const QJsonValue settings = map.value("settings");
    if (!settings.isNull() && !settings.isUndefined())
        v.settings = object(settings, "settings");
    v.createdTime = parseDate(map.value("createdTime"));
    v.lastOpenedTime = parseDate(map.value("lastOpenedTime"));
    return std::make_shared<WebViewModel>(std::move(v));
}

} // namespace browser
