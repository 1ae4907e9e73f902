#pragma once
// Where the card pages open the money-movement pages: the top-up of a card
// (from the my-cards page) and the card transfer page (from the card account
// header).
#include <QCoroTask>
#include <QJsonObject>

class QWidget;

namespace cards {

// Opens the top-up page of `card` (a card record as the card list gives it)
// over `from`'s navigator; true once the card was topped up.
QCoro::Task<bool> openCardRecharge(QWidget* from, QJsonObject card);
// Opens the card transfer page over `from`'s navigator and yields when it closes.
QCoro::Task<void> openCardTransfer(QWidget* from);

} // namespace cards
