#include "redpacket/RedPacketDetailViewController.h"

#include "app/ProductTokens.h"
#include "contacts/AlarmIcons.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "im/rest/HttpRestHelper.h"
#include "os/UserDefaults.h"
#include "redpacket/RedPacketAccount.h"
#include "redpacket/RedPacketAmounts.h"
#include "redpacket/RedPacketBarLooks.h"
#include "redpacket/RedPacketClaimDelegate.h"
#include "redpacket/RedPacketDetailSheetView.h"
#include "redpacket/RedPacketQueries.h"
#include "redpacket/RedPacketTexts.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

using namespace redpacketdetail;
using redpackettexts::text;

namespace {
// The current token, the stored one, else the user default.
} // namespace

RedPacketDetailViewController* RedPacketDetailViewController::viewControllerWithPacketId(const QString& packetId)
{
    return new RedPacketDetailViewController(packetId);
}

RedPacketDetailViewController::RedPacketDetailViewController(const QString& packetId)
    : packetId_(packetId)
    , model_(new RedPacketClaimModel(this))
{
    setObjectName(QStringLiteral("RedPacketDetailViewController"));
    setTitle(text("page_title"));
}

void RedPacketDetailViewController::viewDidLoad()
{
    QWidget* page = view();
    page->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "#redPacketPage\\.header { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @redpacket.headerTop, "
        "stop:1 @redpacket.headerBottom); }"
        "#redPacketPage\\.sender { color: @redpacket.gold; font-size: 16px; font-weight: 500; }"
        "#redPacketPage\\.message, #redPacketPage\\.status, #redPacketPage\\.totalTitle, "
        "#redPacketPage\\.mineTitle { color: @redpacket.whiteSoft; font-size: 13px; }"
        "#redPacketPage\\.total { color: @white; font-size: 30px; font-weight: bold; }"
        "#redPacketPage\\.mine { color: @redpacket.gold; font-size: 20px; font-weight: bold; }"
        "#redPacketPage\\.panel { background: @white; border-top-left-radius: 16px; border-top-right-radius: 16px; }"
        "#redPacketPage\\.summary { color: @redpacket.grey; font-size: 14px; }"
        "QListView { border: none; background: @white; }")));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(page);
    header->setObjectName(QStringLiteral("redPacketPage.header"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* lines = new QVBoxLayout(header);
    lines->setContentsMargins(16, 16, 16, 24);
    const auto line = [header, lines](const QString& shown, const char* part) {
        auto* l = new QLabel(shown, header);
        l->setObjectName(QStringLiteral("redPacketPage.") + QLatin1String(part));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        lines->addWidget(l);
        return l;
    };
    avatar_ = new QLabel(header);
    avatar_->setObjectName(QStringLiteral("redPacketPage.avatar"));
    avatar_->setFixedSize(kAvatarSize, kAvatarSize);
    lines->addWidget(avatar_, 0, Qt::AlignHCenter);
    lines->addSpacing(8);
    sender_ = line(text("detail_sender_placeholder"), "sender");
    message_ = line(text("greeting"), "message");
    line(text("page_total"), "totalTitle");
    total_ = line(QStringLiteral("--"), "total");
    mineTitle_ = line(text("page_mine"), "mineTitle");
    mine_ = line(text("page_mine_placeholder"), "mine");
    status_ = line(QString(), "status");
    column->addWidget(header);
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("redPacketPage.panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 12, 0, 0);
    summary_ = new QLabel(text("records_title"), panel);
    summary_->setObjectName(QStringLiteral("redPacketPage.summary"));
    summary_->setContentsMargins(16, 0, 16, 8);
    inner->addWidget(summary_);
    list_ = new QListView(panel);
    list_->setObjectName(QStringLiteral("redPacketPage.records"));
    list_->setModel(model_);
    list_->setItemDelegate(new RedPacketClaimDelegate(RedPacketClaimDelegate::pageMetrics(), list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    inner->addWidget(list_, 1);
    column->addWidget(panel, 1);
    loadRedPacketDetail();
}

void RedPacketDetailViewController::loadRedPacketDetail()
{
    ProgressHUD* hud = ProgressHUD::showHUDAddedTo(view());
    if (hud)
        hud->setLabelText(text("page_loading"));
    redpacketqueries::statusThenRecords(
        this, packetId_, redpacketaccount::productToken(QStringLiteral("RedPacketDetail"), true),
        [this](const std::optional<QString>& reply) {
            if (reply)
                handleStatusResponse(*reply);
        },
        [this](const std::optional<QString>& reply) {
            ProgressHUD::hideHUDForView(view());
            if (reply)
                handleRecordsResponse(*reply);
        });
}

void RedPacketDetailViewController::handleStatusResponse(const QString& reply)
{
    const std::optional<Header> h = statusReply(reply);
    if (!h)
        return;
    header_ = *h;
    sender_->setText(pageSenderLine(h->senderUid, redpacketaccount::friendNickname));
    message_->setText(h->greeting);
    total_->setText(h->total);
    status_->setText(pageStatusLine(*h));
    loadSenderAvatar(h->senderUid);
    summary_->setText(text("detail_taken").arg(h->claimedCount).arg(h->count));
    if (!h->receiverUid.isEmpty() && h->receiverUid == redpacketaccount::ownUid() && h->alreadyClaimed)
        mine_->setText(redpacketamounts::leadingAmount(h->amount).toFixed(2, base::Decimal::Rounding::HalfAwayFromZero)
            + QLatin1Char(' ') + h->currency);
}

void RedPacketDetailViewController::loadSenderAvatar(const QString& senderUid)
{
    if (senderUid.isEmpty())
        return;
    avatar_->setPixmap(redpacketaccount::round(
        AlarmIcons::image(QStringLiteral("default_avatar_yuan_50_3x"), QSize(kAvatarSize, kAvatarSize)), kAvatarSize));
    avatarShown_ = QStringLiteral("default_avatar_yuan_50_3x");
    const QString file = redpacketaccount::friendAvatarFile(senderUid);
    QPointer<QLabel> avatar(avatar_);
    QPointer<RedPacketDetailViewController> self(this);
    redpacketaccount::loadAvatar(
        avatar_, file, senderUid, QStringLiteral("RedPacketDetail"), [self, avatar, file](const QImage& image) {
            if (!self || !avatar)
                return;
            avatar->setPixmap(redpacketaccount::round(image, kAvatarSize));
            self->avatarShown_ = file;
        });
}

void RedPacketDetailViewController::handleRecordsResponse(const QString& reply)
{
    std::optional<QList<ClaimRecord>> records
        = recordsReply(reply, redpacketaccount::ownUid(), redpacketaccount::friendNickname);
    if (!records)
        return;
    for (ClaimRecord& r : *records)
        r.claimerName = pageClaimerName(r.claimerUid, redpacketaccount::friendShownName);
    model_->setRecords(*records, header_.currency);
    model_->loadAvatars(QStringLiteral("RedPacketClaimCell"));
    if (const std::optional<QString> own = pageOwnAmount(*records, redpacketaccount::ownUid(), header_.currency)) {
        mine_->setText(*own);
    } else {
        mineTitle_->setText(QString());
        mine_->setText(text("page_not_claimed"));
        QFont f = mine_->font();
        f.setPixelSize(16);
        mine_->setFont(f);
    }
}

void RedPacketDetailViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->navigationBar()->setAppearance(redpacketbar::red());
}

void RedPacketDetailViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Whatever look the bar had before.
    if (NavigationController* nav = navigationController())
        nav->navigationBar()->setAppearance(redpacketbar::clear());
}
