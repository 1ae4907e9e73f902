#pragma once
// The identity form's list sheets, opened from a tap: countries (region code,
// name, calling code), provinces and cities over the model sheet of the kit,
// and the occupation sheet with its own search field. Each yields the row of
// the entry chosen in the list it was given, or none.
#include "kyc/KycRegions.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QListView;
class QStandardItemModel;
class QLabel;

namespace kyc {

struct KycPickers {
    static QCoro::Task<std::optional<int>> country(
        QWidget* context, QList<Entry> countries, std::optional<Entry> chosen);
    // Provinces and cities: a list of entries with "code" and "name".
    static QCoro::Task<std::optional<int>> place(
        QWidget* context, QList<Entry> entries, std::optional<Entry> chosen, QString title);
    static QCoro::Task<std::optional<int>> occupation(
        QWidget* context, QList<Entry> occupations, std::optional<Entry> chosen);
};

// The occupation sheet: a search field ("kycOccupation.search") over the
// filtered list ("kycOccupation.list") or the empty text ("kycOccupation.empty").
class KycOccupationSheet : public QWidget {
public:
    KycOccupationSheet(QList<Entry> occupations, std::optional<Entry> chosen,
        std::function<void(std::optional<int>)> onPick, QWidget* parent = nullptr);
    // The rows shown, as indexes into the full list.
    QList<int> shownRows() const { return shown_; }

private:
    void filter();

    QList<Entry> occupations_;
    QString chosenCode_;
    QList<int> shown_;
    QLineEdit* search_;
    QListView* list_;
    QStandardItemModel* model_;
    QLabel* empty_;
};

} // namespace kyc
