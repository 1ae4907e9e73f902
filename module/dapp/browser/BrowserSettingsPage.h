#pragma once
// The browser's settings page, pushed from the tab viewer's menu: the
// browser-wide settings (search engine, home page, debugging) and, while a
// tab is open, the current tab's web view settings, each applied to the live
// web view and saved with the window. Its menu resets either set. Rows read
// the models at every refresh. Named "browserSettings"; its controls
// "browserSettings.searchEngine", ".homePage", ".homePageOn", ".homePageUrl",
// ".debugging", ".menu" (entries ".resetBrowser", ".resetWebView") and one
// per web view setting, "browserSettings.<setting>".
#include "dapp/browser/BrowserScope.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace browser {

class BrowserSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit BrowserSettingsPage(std::shared_ptr<BrowserScope> scope, QWidget* parent = nullptr);
    ~BrowserSettingsPage() override;

    void resetBrowserSettings();
    void resetWebViewSettings();
    // Writes one web view setting of the current tab, applies it and saves the window.
    void writeSetting(const QString& setting, const QJsonValue& value);
    void setDebugging(bool on);

private:
    void rebuild();
    void scheduleRebuild();

    std::shared_ptr<BrowserScope> scope_;
    QWidget* list_;
    QVBoxLayout* rows_;
    int listeners_[3] = { 0, 0, 0 };
    bool pending_ = false;
};

} // namespace browser
