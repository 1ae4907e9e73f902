#pragma once
// The full-screen page where the user types an address or search words. It
// pops with the address to open (http(s) text as typed, anything else a
// search of the first engine) and remembers it in the history; closed any
// other way it pops with nothing. Named "urlInput": its field
// "urlInput.field", "urlInput.clearText", "urlInput.close", the history list
// "urlInput.history" (rows painted, each with its remove box at the end),
// "urlInput.clear" and "urlInput.empty"; the clear confirmation
// "urlInput.clearDialog" with "urlInput.clearDialog.cancel" and
// "urlInput.clearDialog.confirm".
//
// The history lives in the wallet's preferences of the engine the dialog was
// made for: the dialog is made from a tap, where no engine is current, so
// its maker hands it the engine and every read and write names it.
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLineEdit;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

namespace browser {

class UrlInputDialog : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    explicit UrlInputDialog(const QString& initialUrl = {}, shell::EngineRef engine = shell::EngineRef::current(),
        QWidget* parent = nullptr);

    const QStringList& searchHistory() const { return searchHistory_; }
    // Handles a submitted text: an empty one does nothing.
    void handleSubmit(const QString& text);
    void removeHistoryItem(const QString& entry);
    // True once the stored history has been read.
    bool historyLoaded() const { return loaded_; }
    // Asked from a private tab, a submitted address is not written to the
    // history (the history is still shown and can be cleared).
    void setPrivateTab(bool privateTab) { privateTab_ = privateTab; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> loadSearchHistory(QPointer<UrlInputDialog> self, shell::EngineRef engine);
    // `history` is the list shown, none when the stored one was not read yet.
    static QCoro::Task<void> saveToHistory(
        QString address, std::optional<QStringList> history, shell::EngineRef engine);
    static QCoro::Task<void> writeHistory(QStringList history, shell::EngineRef engine);
    static QCoro::Task<void> clearHistory(QPointer<UrlInputDialog> self, shell::EngineRef engine);
    static QCoro::Task<void> confirmClear(QPointer<UrlInputDialog> self);
    void showHistory();

    QLineEdit* field_;
    QPushButton* clearText_;
    QListView* list_;
    QStringListModel* model_;
    QWidget* header_;
    QLabel* title_;
    QPushButton* clear_;
    QLabel* empty_;
    shell::EngineRef engine_;
    QStringList searchHistory_;
    bool loaded_ = false;
    bool focused_ = false;
    bool privateTab_ = false;
};

} // namespace browser
