#include "WebViewSettings.h"

#include "dapp/browser/generated/webview_tab_options_json.h"
#include "kit/Palette.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace browser {

namespace {
const QJsonObject& table()
{
    static const QJsonObject t = QJsonDocument::fromJson(QByteArray(kWebviewTabOptionsJson)).object();
    return t;
}

std::optional<bool> flag(const QJsonObject& record, const char* name)
{
    const QJsonValue v = record.value(QLatin1String(name));
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}
} // namespace

void WebViewSettings::writeTabOptions(QJsonObject& record, bool debuggingEnabled)
{
    const QJsonObject options = table().value("tabOptions").toObject();
    for (auto it = options.begin(); it != options.end(); ++it)
        record.insert(it.key(), it.value());
    record.insert("isInspectable", debuggingEnabled);
    record.insert("userAgent", table().value("userAgent"));
}

veneer::WebSurface::Settings WebViewSettings::surfaceSettings(const QJsonObject& record, bool incognito)
{
    veneer::WebSurface::Settings s;
    s.privateProfile = incognito || flag(record, "incognito").value_or(false);
    s.userAgent = record.value("userAgent").toString();
    s.scripts = flag(record, "javaScriptEnabled");
    s.scriptsOpenWindows = flag(record, "javaScriptCanOpenWindowsAutomatically");
    s.playbackNeedsGesture = flag(record, "mediaPlaybackRequiresUserGesture");
    s.localStorage = flag(record, "domStorageEnabled");
    s.localContentReachesFiles = flag(record, "allowFileAccessFromFileURLs");
    s.localContentReachesRemote = flag(record, "allowUniversalAccessFromFileURLs");
    s.pageIcons = true;
    if (record.value("minimumFontSize").isDouble())
        s.minimumFontSize = record.value("minimumFontSize").toInt();
    s.background = flag(record, "transparentBackground").value_or(false) ? QColor(Qt::transparent) : palette::white;
    return s;
}

QString WebViewSettings::defaultUserAgent()
{
    return table().value("userAgent").toString();
}

const QList<WebViewSettingRow>& WebViewSettings::currentWebViewRows()
{
    static const QList<WebViewSettingRow> rows = [] {
        QList<WebViewSettingRow> list;
        for (const QJsonValue& v : table().value("currentWebViewRows").toArray()) {
            const QJsonObject o = v.toObject();
            list.append({ o.value("setting").toString(), o.value("label").toString(), o.value("kind").toString(),
                o.value("absent"), o.value("subtitle").toString() });
        }
        return list;
    }();
    return rows;
}

QJsonValue WebViewSettings::shown(const std::optional<QJsonObject>& record, const WebViewSettingRow& row)
{
    if (record && record->contains(row.setting) && !record->value(row.setting).isNull())
        return record->value(row.setting);
    return row.absent;
}

} // namespace browser
