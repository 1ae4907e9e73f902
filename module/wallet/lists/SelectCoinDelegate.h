#pragma once
// Draws one coin of a coin list (the cell): the round logo with its chain's
// badge (the all-chains badge for a coin on several chains), the name over
// the masked holding address or "多链", and at the right the amount over the
// currency mark and the unit price; a faint divider under it. Main thread.
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class SelectCoinDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 77;

    // pictureOf: the picture of a logo or icon address, null while it has none.
    SelectCoinDelegate(std::function<QPixmap(const QString&)> pictureOf, QObject* parent = nullptr);

    // The translated "多链" and the fiat currency's mark.
    void setTexts(const QString& multiChain, const QString& currencyMark);
    // The second line of a coin: the holding address as its first and last 6 characters, else "多链".
    static QString subtitle(const QString& address, bool multiChain, const QString& multiChainText);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintRound(QPainter* painter, const QRect& rect, const QString& address, const QString& name) const;

    std::function<QPixmap(const QString&)> pictureOf_;
    QString multiChain_;
    QString currencyMark_;
};
