#pragma once
// The tab's web view settings record (option name -> value; an absent
// option is the web view's default): the options every tab writes, the
// rows of the settings page, and the record turned into the web view's own
// settings.
#include "veneer/WebSurface.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace browser {

struct WebViewSettingRow {
    QString setting;
    QString label;
    // "switch", "number" or "text".
    QString kind;
    // The value shown while the record lacks the option.
    QJsonValue absent;
    QString subtitle;
};

struct WebViewSettings {
    // A fresh record: every option at the web view's default.
    static QJsonObject defaults() { return {}; }
    // The options the tab writes over the record each time its web view is made.
    static void writeTabOptions(QJsonObject& record, bool debuggingEnabled);
    static veneer::WebSurface::Settings surfaceSettings(const QJsonObject& record, bool incognito);
    static const QList<WebViewSettingRow>& currentWebViewRows();
    // The user agent every tab's web view announces.
    static QString defaultUserAgent();
    // The option's value, or the row's value for an absent one.
    static QJsonValue shown(const std::optional<QJsonObject>& record, const WebViewSettingRow& row);
};

} // namespace browser
