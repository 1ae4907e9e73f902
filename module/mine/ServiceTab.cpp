#include "mine/ServiceTab.h"

#include "companions/Avatar.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "mine/MineLook.h"
#include "mine/MineText.h"
#include "shell/AppStrings.h"
#include "ui/PullToRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace mine {
namespace {

constexpr int kAvatar = 76;
const QColor kVerified(palette::green45);
const QColor kNotVerified(palette::orange54);
const QColor kRed(palette::danger);
const QColor kGrey(palette::grey60);

// The avatar: the shared cached picture when there is an address (the letter
// tile while it loads or when it is blocked), else the person placeholder.
class AvatarView : public QWidget {
public:
    explicit AvatarView(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kAvatar, kAvatar);
        setObjectName(QStringLiteral("mine.avatar"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(const QString& url, const QString& name, const QString& uid)
    {
        url_ = url;
        name_ = name;
        key_ = uid.isEmpty() ? QString() : companions::userAvatarCacheKey(uid);
        if (!url_.isEmpty() && !listening_) {
            listening_ = true;
            connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, this,
                [this](const QString&) { update(); });
        }
        update();
    }
    bool showsPlaceholder() const { return url_.isEmpty(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, kAvatar, kAvatar);
        if (!url_.isEmpty()) {
            companions::AvatarPainter::paint(painter, box, this, url_, name_, key_, false, kAvatar / 2.0);
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::coolGrey91B);
        painter.drawEllipse(box);
        // A person at 55% of the circle: head and shoulders.
        const double s = kAvatar * 0.55, x = (kAvatar - s) / 2, y = (kAvatar - s) / 2;
        painter.setBrush(palette::slate70);
        painter.drawEllipse(QRectF(x + s * 0.3, y, s * 0.4, s * 0.4));
        painter.drawChord(QRectF(x + s * 0.05, y + s * 0.45, s * 0.9, s * 1.1), 0, 180 * 16);
    }

private:
    QString url_, name_, key_;
    bool listening_ = false;
};

QLabel* label(const QString& name, int size, QColor colour, bool bold = false)
{
    return mineLabel(name, {}, size, colour, bold);
}

// A line that shows what a person typed: one line, cut at its end.
kit::ElidedLabel* nameLine(const QString& name, int size, QColor colour, bool bold = false)
{
    auto* line = new kit::ElidedLabel;
    line->setObjectName(name);
    finance::styleLabel(line, colour, size, bold ? 700 : 400);
    return line;
}

QLabel* glyphIcon(const QString& glyph, QColor colour)
{
    auto* icon = label({}, 18, colour, true);
    icon->setText(glyph);
    icon->setFixedWidth(26);
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}

QWidget* whiteBlock(QWidget* parent = nullptr)
{
    auto* block = new QWidget(parent);
    block->setAutoFillBackground(true);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Window, palette::white);
    block->setPalette(palette);
    return block;
}

QWidget* divider(int indent)
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(indent, 0, 0, 0);
    auto* hair = new QWidget;
    hair->setAutoFillBackground(true);
    QPalette palette = hair->palette();
    palette.setColor(QPalette::Window, palette::grey93);
    hair->setPalette(palette);
    layout->addWidget(hair);
    return line;
}

void setColour(QLabel* l, QColor colour)
{
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
}

} // namespace

ServiceTab::ServiceTab(ServiceTabActions actions, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("mine.serviceTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("mine.list"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Always pullable, even when the content is shorter than the screen.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, palette::grey97);
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 80);
    column->setSpacing(12);

    spinner_ = label(QStringLiteral("mine.refreshing"), 13, kGrey);
    spinner_->setAlignment(Qt::AlignCenter);
    spinner_->setText(QStringLiteral("⟳"));
    spinner_->hide();
    column->addWidget(spinner_);
    column->addWidget(header());

    auto* kycRow = row(
        QStringLiteral("mine.kycRow"), QStringLiteral("◆"), [this] { actions_.onKyc(); }, &kycTitle_, &kycBadge_,
        &kycIcon_);
    column->addWidget(group({ kycRow }));
    column->addWidget(group(
        { row(
              QStringLiteral("mine.meetingsRow"), QStringLiteral("▶"), [this] { actions_.onMeetings(); }, &meetings_),
            row(
                QStringLiteral("mine.ordersRow"), QStringLiteral("≡"), [this] { actions_.onOrders(); }, &orders_),
            row(
                QStringLiteral("mine.addressesRow"), QStringLiteral("◉"), [this] { actions_.onAddresses(); },
                &addresses_) }));
    column->addWidget(group({ row(
                                  QStringLiteral("mine.serviceRow"), QStringLiteral("☏"),
                                  [this] { actions_.onCustomerService(); }, &service_),
        row(
            QStringLiteral("mine.updateRow"), QStringLiteral("⇧"), [this] { actions_.onCheckUpdate(); }, &update_,
            &version_) }));
    column->addWidget(inviteBanner());
    column->addWidget(logoutStrip());
    column->addStretch();
    scroll_->setWidget(content);

    QPointer<ServiceTab> self(this);
    new PullToRefresh(scroll_, [self] {
        if (self)
            self->pullToRefresh();
    });
}

QWidget* ServiceTab::header()
{
    auto* box = whiteBlock();
    box->setObjectName(QStringLiteral("mine.header"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(20, 24, 16, 20);
    layout->setSpacing(14);
    auto* avatar = new AvatarView(box);
    layout->addWidget(avatar);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    nickname_ = nameLine(QStringLiteral("mine.nickname"), 20, palette::text, true);
    id_ = label(QStringLiteral("mine.id"), 13, kGrey);
    email_ = nameLine(QStringLiteral("mine.email"), 13, kGrey);
    text->addStretch();
    text->addWidget(nickname_);
    text->addWidget(id_);
    text->addWidget(email_);
    text->addStretch();
    layout->addLayout(text, 1);
    auto* side = new QVBoxLayout;
    auto* qr = new QToolButton(box);
    qr->setObjectName(QStringLiteral("mine.qr"));
    qr->setText(QStringLiteral("▦"));
    qr->setAutoRaise(true);
    qr->setFixedSize(32, 32);
    connect(qr, &QToolButton::clicked, this, [this] { actions_.onQr(); });
    side->addWidget(qr);
    auto* arrow = label({}, 16, kGrey);
    arrow->setText(QStringLiteral("›"));
    arrow->setAlignment(Qt::AlignCenter);
    side->addWidget(arrow);
    layout->addLayout(side);
    finance::onTap(box, [this] { actions_.onProfile(); });
    return box;
}

QWidget* ServiceTab::group(const QList<QWidget*>& rows)
{
    auto* block = whiteBlock();
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            layout->addWidget(divider(52));
        layout->addWidget(rows[i]);
    }
    return block;
}

QWidget* ServiceTab::row(const QString& name, const QString& glyph, std::function<void()> onTap, QLabel** title,
    QLabel** trailing, QLabel** icon)
{
    auto* r = new QWidget;
    r->setObjectName(name);
    r->setFixedHeight(54);
    auto* layout = new QHBoxLayout(r);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(10);
    QLabel* glyphLabel = glyphIcon(glyph, palette::blue62);
    layout->addWidget(glyphLabel);
    if (icon)
        *icon = glyphLabel;
    *title = label(name + QStringLiteral(".title"), 15, palette::text);
    layout->addWidget(*title, 1);
    if (trailing) {
        *trailing = label(name + QStringLiteral(".trailing"), 12, kGrey);
        (*trailing)->setFixedHeight(22);
        layout->addWidget(*trailing, 0, Qt::AlignVCenter);
    }
    auto* chevron = label({}, 16, palette::grey75);
    chevron->setText(QStringLiteral("›"));
    layout->addWidget(chevron);
    finance::onTap(r, std::move(onTap));
    return r;
}

QWidget* ServiceTab::inviteBanner()
{
    auto* banner = whiteBlock();
    banner->setObjectName(QStringLiteral("mine.inviteBanner"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    auto* gift = label({}, 20, palette::white, true);
    gift->setText(QStringLiteral("✦"));
    gift->setAlignment(Qt::AlignCenter);
    gift->setFixedSize(42, 42);
    gift->setStyleSheet(palette::sheet(QStringLiteral("background: @giftOrange; border-radius: 21px;")));
    layout->addWidget(gift);
    auto* text = new QVBoxLayout;
    inviteTitle_ = label(QStringLiteral("mine.inviteTitle"), 15, palette::text, true);
    inviteSubtitle_ = label(QStringLiteral("mine.inviteSubtitle"), 12, kGrey);
    // Longer languages wrap rather than push the banner past the screen's edge.
    inviteTitle_->setWordWrap(true);
    inviteSubtitle_->setWordWrap(true);
    text->addWidget(inviteTitle_);
    text->addWidget(inviteSubtitle_);
    layout->addLayout(text, 1);
    inviteTag_ = label(QStringLiteral("mine.inviteTag"), 12, palette::white, true);
    inviteTag_->setStyleSheet(
        palette::sheet(QStringLiteral("background: @giftOrange; border-radius: 12px; padding: 0px 10px;")));
    inviteTag_->setFixedHeight(24);
    layout->addWidget(inviteTag_, 0, Qt::AlignVCenter);
    finance::onTap(banner, [this] { actions_.onInvite(); });
    return banner;
}

QWidget* ServiceTab::logoutStrip()
{
    auto* strip = whiteBlock();
    strip->setObjectName(QStringLiteral("mine.logout"));
    strip->setFixedHeight(52);
    auto* layout = new QHBoxLayout(strip);
    logout_ = label(QStringLiteral("mine.logout.title"), 16, kRed);
    logout_->setAlignment(Qt::AlignCenter);
    layout->addWidget(logout_);
    finance::onTap(strip, [this] { actions_.onLogout(); });
    return strip;
}

void ServiceTab::show(const MineUser& values)
{
    shown_ = values;
    const shell::AppStrings s = shell::S(this);
    if (auto* avatar = findChild<AvatarView*>(QStringLiteral("mine.avatar")))
        avatar->set(values.avatarUrl, values.nickname, values.uid);
    nickname_->setText(values.shownNickname());
    id_->setText(values.shownId());
    email_->setText(values.email);
    email_->setVisible(!values.email.isEmpty());

    kycTitle_->setText(s.kycVerification());
    const QColor kyc = values.isKycVerified ? kVerified : kNotVerified;
    setColour(kycIcon_, kyc);
    kycBadge_->setText(values.kycUnknown ? s.loadFailed() : values.isKycVerified ? s.verified() : s.notVerified());
    kycBadge_->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 11px; padding: 0px 8px;").arg(kyc.name()));

    meetings_->setText(mineText(this, QStringLiteral("home.meetings")));
    orders_->setText(s.myOrders());
    addresses_->setText(mineText(this, QStringLiteral("home.addresses")));
    service_->setText(s.customerService());
    update_->setText(mineText(this, QStringLiteral("home.checkUpdate")));
    version_->setText(values.versionText);
    version_->setVisible(!values.versionText.isEmpty());

    inviteTitle_->setText(s.inviteFriends());
    inviteSubtitle_->setText(s.inviteFriendsSubtitle());
    inviteTag_->setText(s.inviteNow());
    logout_->setText(s.logout());
}

QCoro::Task<void> ServiceTab::pullToRefresh()
{
    if (!actions_.onRefresh)
        co_return;
    QPointer<ServiceTab> self(this);
    refreshing_ = true;
    spinner_->show();
    co_await actions_.onRefresh();
    if (!self)
        co_return;
    refreshing_ = false;
    spinner_->hide();
}

} // namespace mine
