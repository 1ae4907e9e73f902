#pragma once
// The remittance history's rows as a list model (one model row per order,
// then, while more may come, one spinner row), painted as rounded cards by
// GlobalRemitHistoryDelegate in the page's language.
#include "ui/DrawnRows.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QStyledItemDelegate>

namespace kyc {

class GlobalRemitHistoryModel : public QAbstractListModel {
public:
    enum Role { Order = Qt::UserRole + 1, IsFooter };

    explicit GlobalRemitHistoryModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows these rows: appends when only rows were added at the end, else resets.
    void sync(const QList<QJsonObject>& rows, bool more);

private:
    QList<QJsonObject> rows_;
    bool more_ = false;
};

class GlobalRemitHistoryDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kRowHeight = 112;
    static constexpr int kFooterHeight = 48;
    GlobalRemitHistoryDelegate(QString language, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }

private:
    // The texts a row shows.
    struct RowTexts {
        QString received;
        QString receiver;
        QString status;
        QString paid;
        QString time;
    };
    RowTexts textsOf(const QJsonObject& order) const;

    QString language_;
};

} // namespace kyc
