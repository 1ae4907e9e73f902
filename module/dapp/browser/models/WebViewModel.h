#pragma once
// One browser tab's state (address, title, icon, progress, security, the web
// view's settings and handles), and the window's mirror of the current tab.
// Setters notify only on a change; the handles and `settings` are assigned
// directly without notice. UI thread only.
#include "BrowserRecords.h"
#include "ChangeNotifier.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace veneer {
class WebSurface;
}

namespace browser {

// Keeps a tab's web view alive while the tab is not on screen; releasing it
// destroys the web view.
class KeepAlive {
public:
    KeepAlive();
    ~KeepAlive();
    const QString& id() const { return id_; }
    QWidget* view() const { return view_; }
    void hold(QWidget* view) { view_ = view; }
    void release();

private:
    QString id_;
    QPointer<QWidget> view_;
};

// What a tab model is made with; the rest takes its defaults.
struct WebViewValues {
    std::optional<int> tabIndex;
    std::optional<QUrl> url;
    std::optional<QString> title;
    std::optional<Favicon> favicon;
    double progress = 0.0;
    bool isDesktopMode = false;
    bool isIncognitoMode = false;
    QStringList javaScriptConsoleHistory;
    bool isSecure = false;
    std::optional<int> windowId;
    // The web view's settings by option name; none: the web view's defaults.
    std::optional<QJsonObject> settings;
    std::optional<QDateTime> createdTime;
    std::optional<QDateTime> lastOpenedTime;
};

class WebViewModel : public ChangeNotifier {
public:
    using Values = WebViewValues;

    explicit WebViewModel(Values values = {});
    static std::shared_ptr<WebViewModel> withUrl(const QUrl& url, bool incognito = false);

    std::optional<int> tabIndex() const { return tabIndex_; }
    const std::optional<QUrl>& url() const { return url_; }
    const std::optional<QString>& title() const { return title_; }
    const std::optional<Favicon>& favicon() const { return favicon_; }
    double progress() const { return progress_; }
    bool loaded() const { return loaded_; }
    bool isDesktopMode() const { return isDesktopMode_; }
    bool isIncognitoMode() const { return isIncognitoMode_; }
    const QStringList& javaScriptConsoleHistory() const { return javaScriptConsoleHistory_; }
    bool isSecure() const { return isSecure_; }
    std::optional<int> windowId() const { return windowId_; }
    const QDateTime& createdTime() const { return createdTime_; }
    const QDateTime& lastOpenedTime() const { return lastOpenedTime_; }

    void setTabIndex(std::optional<int> v);
    void setUrl(std::optional<QUrl> v);
    void setTitle(std::optional<QString> v);
    void setFavicon(std::optional<Favicon> v);
    void setProgress(double v);
    void setLoaded(bool v);
    void setIsDesktopMode(bool v);
    void setIsIncognitoMode(bool v);
    void setIsSecure(bool v);
    void setLastOpenedTime(const QDateTime& v);
    void setJavaScriptConsoleHistory(const QStringList& list);

    // Assigned directly by the tab and the settings page.
    std::optional<QJsonObject> settings;
    QPointer<veneer::WebSurface> controller;
    std::optional<QByteArray> screenshot;
    bool needsInitialLoad = true;
    std::shared_ptr<KeepAlive> keepAlive = std::make_shared<KeepAlive>();

    // The mirror's copy of another model (see WindowModel).
    void updateWithValue(const WebViewModel& other);

    QJsonObject toMap() const;
    QString toJson() const;
    // A new model from a stored tab; BadRecord on a value of the wrong type.
    static std::shared_ptr<WebViewModel> fromMap(const QJsonObject& map);

private:
    std::optional<int> tabIndex_;
    std::optional<QUrl> url_;
    std::optional<QString> title_;
    std::optional<Favicon> favicon_;
    double progress_ = 0.0;
    bool loaded_ = false;
    bool isDesktopMode_ = false;
    bool isIncognitoMode_ = false;
    QStringList javaScriptConsoleHistory_;
    bool isSecure_ = false;
    std::optional<int> windowId_;
    QDateTime createdTime_;
    QDateTime lastOpenedTime_;
};

} // namespace browser
