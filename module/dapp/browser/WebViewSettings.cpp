#include "WebViewSettings.h"

#include "dapp/browser/generated/webview_platform_settings_json.h"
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

namespace {
QList<WebViewSettingRow> rowsOf(const QJsonArray& array)
{
    QList<WebViewSettingRow> list;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        WebViewSettingRow row { o.value("setting").toString(), o.value("label").toString(), o.value("kind").toString(),
            o.value("absent"), o.value("subtitle").toString(), {}, o.value("hint").toString(),
            o.value("trim").toBool() };
        for (const QJsonValue& option : o.value("options").toArray())
            row.options << option.toString();
        list.append(row);
    }
    return list;
}

WebViewSettingList listOf(const char* name)
{
    const QJsonObject list = QJsonDocument::fromJson(QByteArray(kWebviewPlatformSettingsJson))
                                 .object()
                                 .value(QLatin1String(name))
                                 .toObject();
    return { list.value("title").toString(), rowsOf(list.value("rows").toArray()) };
}
} // namespace

std::optional<QJsonValue> WebViewSettingRow::fromText(const QString& text) const
{
    bool ok = false;
    if (kind == QLatin1String("number")) {
        const int value = text.toInt(&ok);
        return ok ? std::optional<QJsonValue>(value) : std::nullopt;
    }
    if (kind == QLatin1String("decimal")) {
        const double value = text.toDouble(&ok);
        return ok ? std::optional<QJsonValue>(value) : std::nullopt;
    }
    if (setting == QLatin1String("mediaType") && text.isEmpty())
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(trim ? text.trimmed() : text);
}

const QList<WebViewSettingRow>& WebViewSettings::currentWebViewRows()
{
    static const QList<WebViewSettingRow> rows = rowsOf(table().value("currentWebViewRows").toArray());
    return rows;
}

const WebViewSettingList& WebViewSettings::androidList()
{
    static const WebViewSettingList list = listOf("android");
    return list;
}

const WebViewSettingList& WebViewSettings::iosList()
{
    static const WebViewSettingList list = listOf("ios");
    return list;
}

QJsonValue WebViewSettings::shown(const std::optional<QJsonObject>& record, const WebViewSettingRow& row)
{
    if (record && record->contains(row.setting) && !record->value(row.setting).isNull())
        return record->value(row.setting);
    return row.absent;
}

} // namespace browser
