#pragma once
// The pages the Mine tab's home opens, each given what the home hands over
// (the meetings page opens on "My Meetings"). Pages are made with the engine
// current.
#include <QVariantMap>
#include <QWidget>

namespace mine {

enum class MinePage { profile, qrCard, kyc, meetings, orders, addresses, customerService, invitePoster };

QWidget* makeMinePage(MinePage page, const QVariantMap& arguments = {});

} // namespace mine
