#pragma once
// The full-screen page where the user types an address or search words. It
// pops with the address to open (http(s) text as typed, anything else a
// search of the first engine) and remembers it in the history; closed any
// other way it pops with nothing. Named "urlInput": its field
// "urlInput.field", "urlInput.clearText", "urlInput.close", the history list
// "urlInput.history" (rows painted, each with its remove box at the end),
// "urlInput.clear" and "urlInput.empty".
#include "shell/TranslatedPage.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

namespace browser {

class UrlInputDialog : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    explicit UrlInputDialog(const QString& initialUrl = {}, QWidget* parent = nullptr);

    const QStringList& searchHistory() const { return searchHistory_; }
    // Handles a submitted text: an empty one does nothing.
    void handleSubmit(const QString& text);
    void removeHistoryItem(const QString& entry);
    // True once the stored history has been read.
    bool historyLoaded() const { return loaded_; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> loadSearchHistory(QPointer<UrlInputDialog> self);
    static QCoro::Task<void> saveToHistory(QString address, QStringList history);
    static QCoro::Task<void> clearHistory(QPointer<UrlInputDialog> self);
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
    QStringList searchHistory_;
    bool loaded_ = false;
    bool focused_ = false;
};

} // namespace browser
