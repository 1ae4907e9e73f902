#pragma once
// The tab's web view settings record (option name -> value; an absent
// option is the web view's default): the options every tab writes, the
// rows of the settings page, and the record turned into the web view's own
// settings.
#include "veneer/WebSurface.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace browser {

struct WebViewSettingRow {
    QString setting;
    QString label;
    // "switch", "number" (whole), "decimal", "text", "dropdown", "colour"
    // (a colour's text, "#AARRGGBB"), "multi" (a list of the options) or
    // "dialog" (a text typed into a dialog the row opens).
    QString kind;
    // The value shown while the record lacks the option.
    QJsonValue absent;
    QString subtitle;
    // A drop-down's or a multi-select's options, in their order.
    QStringList options;
    QString hint;
    // Text written with surrounding white space removed.
    bool trim = false;
    // The value a submitted text writes: none when it does not parse (a
    // number) or makes the option absent (an empty media type).
    std::optional<QJsonValue> fromText(const QString& text) const;
};

struct WebViewSettingList {
    QString title;
    QList<WebViewSettingRow> rows;
};

struct WebViewSettings {
    // A fresh record: every option at the web view's default.
    static QJsonObject defaults() { return {}; }
    // The options the tab writes over the record each time its web view is made.
    static void writeTabOptions(QJsonObject& record, bool debuggingEnabled);
    static veneer::WebSurface::Settings surfaceSettings(const QJsonObject& record, bool incognito);
    static const QList<WebViewSettingRow>& currentWebViewRows();
    static const WebViewSettingList& androidList();
    static const WebViewSettingList& iosList();
    // The user agent every tab's web view announces.
    static QString defaultUserAgent();
    // The option's value, or the row's value for an absent one.
    static QJsonValue shown(const std::optional<QJsonObject>& record, const WebViewSettingRow& row);
};

} // namespace browser
