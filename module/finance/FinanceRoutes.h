#pragma once
// How the finance pages move: a push on the navigator that holds a page,
// awaited until the pushed page is popped (with its result), and the pages of
// the card, transfer and remittance screens the finance pages open, while
// those screens are not part of the module: each is an empty page named after
// it ("placeholder_<Name>") that pops like the real one.
#include <QCoroTask>
#include <QVariant>
#include <QVariantMap>

class QWidget;

namespace finance {

// Pushes `page` on the navigator of `from` and yields the pop's result
// (invalid when nothing could be pushed or the navigator went).
QCoro::Task<QVariant> pushPage(QWidget* from, QWidget* page);
// A page of the neighbouring screens by its name (CardTransferPage, IdTransferPage, ...).
QWidget* neighbourPage(const QString& name, const QVariantMap& arguments = {});

} // namespace finance
