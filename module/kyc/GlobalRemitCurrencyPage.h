#pragma once
// The remittance wizard's currency list: one row per payout currency and
// method (flag, code, method name), the chosen row marked; "Confirm" closes
// the page with the chosen record (as a QJsonObject in the pop result), the
// back arrow with nothing. Makes no request. Named "remitCurrency.<part>".
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QListView;
class QStandardItemModel;

namespace kyc {

class GlobalRemitCurrencyPage : public QWidget {
public:
    GlobalRemitCurrencyPage(
        QList<QJsonObject> currencies, QString selectedCode, QString language, QWidget* parent = nullptr);

    static QString currencyCode(const QJsonObject& record);
    static QString payoutMethodName(const QJsonObject& record);
    static QString flag(const QString& code);
    // The first record of the code, else 0.
    static int initialIndex(const QList<QJsonObject>& currencies, const QString& code);

    int selectedIndex() const { return selected_; }
    void select(int index);
    // Closes with the chosen record (the first when the index is off the list); stays with none.
    void confirmSelection();

private:
    void refresh();

    QList<QJsonObject> currencies_;
    QString language_;
    int selected_ = 0;
    QStandardItemModel* model_;
    QListView* list_;
};

} // namespace kyc
