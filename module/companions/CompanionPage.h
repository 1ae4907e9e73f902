#pragma once
// The frame every companion page is built on: the page's channel
// ("com.oru.chat/<word>") with the page's own handler for the host's calls
// (it replaces the entry's), "onBackPressed" answered pop-or-false or with the
// back action, requests sent plain or with the channel retry, actions sent
// without waiting, the back action ("close", or the page's variant), and the
// title bar with its back arrow. Widgets are named "<screen>.<widget>".
#include "CompanionValues.h"
#include "kit/ElidedLabel.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"
#include "veneer/MethodCall.h"
#include "veneer/MethodChannel.h"
#include "veneer/MethodReply.h"
#include "veneer/MethodResponse.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace shell {
class Navigator;
}

namespace companions {

class CompanionListView;

class CompanionPage : public shell::TranslatedPage<QWidget> {
public:
    enum class Back { popOrFalse, backAction };

    CompanionPage(const QString& screen, const QString& channel, Back back, QWidget* parent = nullptr);
    ~CompanionPage() override;

    QString screen() const { return screen_; }
    QString channelName() const { return channel_; }
    // The console lines about failed loads and actions, as logged.
    const QStringList& logLines() const { return logLines_; }
    // A pull-to-refresh is running.
    bool isRefreshing() const { return refreshing_ > 0; }

protected:
    // Replaces the entry's handler on the page's channel with this page's.
    void installHandler();
    // The page's answer to a host call; the base answers "onBackPressed" and
    // gives null to every other method.
    virtual void onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply);
    // The back action: asks the host to close the screen, without waiting.
    virtual void handleBack();
    // The page is shown again after it was hidden (a cached engine's screen opened once more).
    virtual void onShownAgain() { }
    void showEvent(QShowEvent* event) override;
    // Pops this engine's navigator when it can.
    bool popNavigator(const QVariant& result = {});
    shell::Navigator* navigator() const;

    QCoro::Task<veneer::MethodResponse> ask(QString method, QVariant arguments = {}, bool retry = false);
    // Sends without waiting; a failure is logged with the given prefix, or dropped when it is empty.
    void tell(const QString& method, const QVariant& arguments = {}, const QString& failurePrefix = {});
    void log(const QString& line);
    // The error's text of a failed answer (code and message).
    static QString errorText(const veneer::MethodResponse& response);

    // The title bar: a back arrow ("<screen>.back") running handleBack, the
    // centred title ("<screen>.title") and the given actions at the end.
    // The bar takes barColour when given, else the theme's white.
    QWidget* makeTitleBar(QList<QWidget*> actions = {}, const QColor& barColour = {});
    QLineEdit* makeSearchField(const QString& name);
    // The page's column: the title bar (with the given actions) on top.
    QVBoxLayout* startColumn(QList<QWidget*> actions = {}, const QColor& barColour = {});
    // A search field "<screen>.search" on its strip, added to the column.
    QLineEdit* addSearchStrip(QVBoxLayout* column);
    // The page's list "<screen>.list", filling the column; it repaints when an avatar arrives.
    CompanionListView* addList(QVBoxLayout* column);
    // Asks "getContext" (contacts and groups); a map reply becomes the context and the texts follow it.
    QCoro::Task<void> loadSelectionContext();
    SelectionContext context_;
    // A pull-to-refresh: the list's spinner shows until the load ends.
    QCoro::Task<void> refreshByPull(QCoro::Task<void> load);
    // The kit's spinner over a widget while busy.
    static void showBusy(QWidget* widget, bool busy);
    // Asks the host to close the screen and waits; when that fails, logs
    // failurePrefix with the error and pops this engine's navigator.
    QCoro::Task<void> closeOrPop(QString failurePrefix);
    // Runs work, then answers the host's call with value.
    static QCoro::Task<void> answerAfter(QCoro::Task<void> work, veneer::MethodReply reply, QVariant value);
    // While failed, the kit's failed-load view ("<screen>.loadFailed", with
    // "status.message" and "status.button") stands in place of content, and
    // its button runs retry: a load that failed never shows as an empty list.
    void showLoadFailed(QWidget* content, bool failed, std::function<void()> retry);
    QPushButton* makeButton(const QString& name, bool filled, int height);
    void showMessage(const QString& text, bool failure);

    veneer::MethodChannel channel() const;

    shell::EngineRef engine_ = shell::EngineRef::current();
    kit::ElidedLabel* title_ = nullptr;
    QPushButton* back_ = nullptr;

private:
    QString screen_;
    QString channel_;
    Back back_style_;
    QStringList logLines_;
    bool shownOnce_ = false;
    int refreshing_ = 0;
    QPointer<QWidget> loadFailed_;
};

} // namespace companions
