#pragma once
// The view of the Mine tab's home: the user's card, the entry groups, the
// invite banner and the logout strip in a list that can always be pulled to
// refresh. It holds no data of its own: the home hands it the values to show
// on every rebuild and the actions its taps run. Widgets are named
// "mine.<part>" ("mine.header", "mine.qr", "mine.kycRow", "mine.logout").
#include "kit/ElidedLabel.h"
#include "mine/MineUser.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;

namespace mine {

struct ServiceTabActions {
    std::function<void()> onProfile, onQr, onInvite, onKyc, onCustomerService, onCheckUpdate, onLogout, onMeetings,
        onOrders, onAddresses;
    std::function<QCoro::Task<void>()> onRefresh;
};

class ServiceTab : public QWidget {
public:
    ServiceTab(ServiceTabActions actions, QWidget* parent = nullptr);

    // Draws everything from the values, in the language of the widget's engine.
    void show(const MineUser& values);
    bool refreshing() const { return refreshing_; }
    // What a pull does: runs onRefresh; the spinner turns until it ends.
    QCoro::Task<void> pullToRefresh();

private:
    QWidget* header();
    QWidget* group(const QList<QWidget*>& rows);
    QWidget* row(const QString& name, const QString& glyph, std::function<void()> onTap, QLabel** title,
        QLabel** trailing = nullptr, QLabel** icon = nullptr);
    QWidget* inviteBanner();
    QWidget* logoutStrip();

    ServiceTabActions actions_;
    QScrollArea* scroll_;
    QLabel* spinner_;
    kit::ElidedLabel *nickname_, *email_;
    QLabel* id_;
    QLabel *kycTitle_, *kycBadge_, *kycIcon_;
    QLabel *meetings_, *orders_, *addresses_, *service_, *update_, *version_;
    QLabel *inviteTitle_, *inviteSubtitle_, *inviteTag_, *logout_;
    MineUser shown_;
    bool refreshing_ = false;
};

} // namespace mine
