#pragma once
// The pages the Mine tab's home opens. The meetings page belongs to another
// part of the module; until it has landed its entry opens a placeholder page named
// "placeholder_<Page>" that carries what the home hands over as properties,
// so the home's side of each entry is complete and tested. Pages are made
// with the engine current.
#include <QVariantMap>
#include <QWidget>

namespace mine {

enum class MinePage { profile, qrCard, kyc, meetings, orders, addresses, customerService, invitePoster };

QWidget* makeMinePage(MinePage page, const QVariantMap& arguments = {});

} // namespace mine
