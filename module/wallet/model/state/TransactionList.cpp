#include "TransactionList.h"

#include "StateText.h"

QString TransactionList::toString() const
{
    StateText text(QStringLiteral("TransactionList"));
    text.add(QStringLiteral("loading"), loading);
    text.addList(QStringLiteral("tranList"), tranList);
    if (!error.isEmpty())
        text.add(QStringLiteral("error"), error);
    return text.done();
}

TransactionList reducer(const TransactionList& state, const TransactionListAction& action)
{
    if (std::holds_alternative<TransactionListInit>(action))
        return TransactionList();
    TransactionList next = state;
    next.tranList = std::get<TransactionListTranList>(action).list;
    next.error.clear();
    return next;
}
