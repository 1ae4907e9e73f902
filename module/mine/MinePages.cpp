#include "mine/MinePages.h"

#include "companions/MyQrCardPage.h"
#include "companions/OwnProfilePage.h"
#include "kyc/KycPage.h"
#include "meeting/MeetingPage.h"
#include "mine/CustomerServicePage.h"
#include "mine/InvitePosterPage.h"
#include "shop/AddressManagePage.h"
#include "shop/MyOrdersPage.h"

namespace mine {
QWidget* makeMinePage(MinePage page, const QVariantMap& arguments)
{
    switch (page) {
    case MinePage::profile:
        return new companions::ProfilePage(arguments.value(QStringLiteral("idText")).toString(),
            arguments.value(QStringLiteral("nickname")).toString(),
            arguments.value(QStringLiteral("avatarUrl")).toString(),
            arguments.value(QStringLiteral("email")).toString());
    case MinePage::qrCard:
        return new companions::MyQrPage(arguments.value(QStringLiteral("userId")).toString(),
            arguments.value(QStringLiteral("nickname")).toString(),
            arguments.value(QStringLiteral("avatarUrl")).toString());
    case MinePage::kyc:
        return new kyc::KycPage(arguments.value(QStringLiteral("isKycVerified")).toBool());
    case MinePage::meetings:
        return new meeting::MeetingPage(arguments.value(QStringLiteral("onlyMine")).toBool());
    case MinePage::orders:
        return new shop::MyOrdersPage();
    case MinePage::addresses:
        return new shop::AddressManagePage();
    case MinePage::customerService:
        return new CustomerServicePage();
    case MinePage::invitePoster:
        return new InvitePosterPage();
    }
    return nullptr;
}

} // namespace mine
