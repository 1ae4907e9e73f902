#pragma once
// The browser's settings page, pushed from the tab viewer's menu: the
// browser-wide settings (search engine, home page, debugging) and, while a
// tab is open, the current tab's web view settings, each applied to the live
// web view and saved with the window. Its menu resets either set. Rows read
// the models at every refresh. Named "browserSettings"; its controls
// "browserSettings.searchEngine", ".homePage" (it opens the home page's
// dialog "browserSettings.homePageDialog", with ".switch" and ".field"),
// ".debugging", ".menu" (its menu ".menuList", entries ".resetBrowser",
// ".resetWebView"), the
// project row ".project" (it opens the project page) and one per web view
// setting, "browserSettings.<setting>" (a text row's dialog
// "browserSettings.<setting>Dialog"); its three tabs (cross-platform,
// Android, iOS) "browserSettings.tab0" to "tab2". A colour row's button opens
// the colour dialog, the multi-select row's the multi-select dialog.
#include "dapp/browser/BrowserScope.h"
#include "dapp/browser/WebViewSettings.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace browser {

class BrowserSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit BrowserSettingsPage(std::shared_ptr<BrowserScope> scope, QWidget* parent = nullptr);
    ~BrowserSettingsPage() override;

    // The menu's values, shown in the user's language.
    static inline const QString kResetBrowser = QStringLiteral("Reset Browser Settings");
    static inline const QString kResetWebView = QStringLiteral("Reset WebView Settings");
    // Runs the menu's choice; any other text does nothing.
    void popupMenuChoiceAction(const QString& choice);
    void resetBrowserSettings();
    void resetWebViewSettings();
    // Writes one web view setting of the current tab, applies it and saves
    // the window. With reread the record is then the web view's own: none
    // while the tab has no web view yet.
    void writeSetting(const QString& setting, const QJsonValue& value, bool reread = true);
    void setDebugging(bool on);

    // Shows the tab: 0 cross-platform, 1 Android, 2 iOS.
    void showTab(int index);

private:
    void rebuild();
    void addWebViewRows(
        const QList<WebViewSettingRow>& rows, const std::shared_ptr<WebViewModel>& tab, bool reread = true);
    void scheduleRebuild();
    void addProjectRow();
    // The home page's dialog: its switch writes at once, its address when submitted.
    static QCoro::Task<void> editHomePage(QPointer<BrowserSettingsPage> self);
    // A text row's dialog, starting at `text`; writes what is submitted.
    static QCoro::Task<void> editText(
        QPointer<BrowserSettingsPage> self, WebViewSettingRow row, QString text, bool reread);
    // The multi-select row's dialog; writes the selection it gives.
    static QCoro::Task<void> chooseMany(
        QPointer<BrowserSettingsPage> self, WebViewSettingRow row, QStringList selected);

    std::shared_ptr<BrowserScope> scope_;
    QWidget* list_;
    QVBoxLayout* rows_;
    int listeners_[3] = { 0, 0, 0 };
    int tab_ = 0;
    bool pending_ = false;
};

} // namespace browser
