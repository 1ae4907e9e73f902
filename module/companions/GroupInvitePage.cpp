#include "GroupInvitePage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/Spinner.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "media/MediaAccess.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace companions {
namespace {

constexpr int kQrShown = 182;
constexpr int kPosterWidth = 210;
constexpr int kAvatarSize = 72;
constexpr double kPosterPixelRatio = 3;

// The group's picture, or a pink-to-amber tile with the group icon.
class InviteAvatar : public QWidget {
public:
    explicit InviteAvatar(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("groupQr.avatar"));
        setFixedSize(kAvatarSize, kAvatarSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, palette::groupQr::avatarFrom);
        gradient.setColorAt(1, palette::groupQr::avatarTo);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 20, 20);
        p.fillPath(path, gradient);
        LetterAvatar::paintGroup(p, QRectF(rect()).adjusted(14, 14, -14, -14), 8);
    }
};

QWidget* whiteCard(QWidget* parent, const QString& name, int radius)
{
    auto* box = new kit::DecoratedBox(parent);
    box->setObjectName(name);
    box->setDecoration(kit::BoxDecoration { palette::white, std::nullopt, 0, double(radius) });
    return box;
}

QPushButton* glassButton(QWidget* parent, const QString& name, const QString& glyph)
{
    auto* b = new QPushButton(glyph, parent);
    b->setObjectName(name);
    b->setFixedSize(42, 42);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 12px; %2 }")
            .arg(kit::css(palette::white), kit::textStyle(palette::text, kit::FontSize::title3, 600)));
    return b;
}

} // namespace

std::optional<GroupInviteCard> GroupInviteCard::fromReply(const QVariant& reply)
{
    const QVariantMap m = reply.toMap();
    GroupInviteCard card;
    card.groupId = text(m, "groupId");
    card.groupName = text(m, "groupName");
    card.groupNotice = text(m, "groupNotice");
    card.avatarUrl = text(m, "avatarUrl");
    card.sharedByName = text(m, "sharedByName");
    bool ok = false;
    const int count = text(m, "memberCount").toInt(&ok, 10);
    card.memberCount = ok ? count : 0;
    card.joined = flag(m, "joined");
    const QString qr = text(m, "qrBase64");
    if (!qr.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(qr.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || qr.size() % 4 != 0)
            return std::nullopt;
        card.qrImage = *decoded;
    }
    return card;
}

GroupInvitePage::GroupInvitePage(QWidget* parent)
    : CompanionPage(QStringLiteral("groupQr"), QStringLiteral("groupqr"), Back::backAction, parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 0);
    outer->setSpacing(12);

    // The top row.
    auto* top = new QHBoxLayout();
    QPushButton* back = glassButton(this, QStringLiteral("groupQr.back"), QStringLiteral("‹"));
    connect(back, &QPushButton::clicked, this, [this] { handleBack(); });
    pageTitle_ = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::title3, 600), this, Qt::AlignCenter,
        QStringLiteral("groupQr.title"));
    more_ = glassButton(this, QStringLiteral("groupQr.more"), QStringLiteral("···"));
    connect(more_, &QPushButton::clicked, this, [this] {
        if (!loading_)
            showMoreMenu();
    });
    top->addWidget(back);
    top->addWidget(pageTitle_, 1);
    top->addWidget(more_);
    outer->addLayout(top);

    stack_ = new QStackedLayout();
    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("groupQr.spinner"));
    stack_->addWidget(spinner_);

    // The error state.
    error_ = new QWidget(this);
    error_->setObjectName(QStringLiteral("groupQr.error"));
    {
        auto* column = new QVBoxLayout(error_);
        column->addStretch(1);
        QLabel* icon
            = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::display), error_, Qt::AlignCenter);
        icon->setText(QStringLiteral("⚠"));
        errorTitle_ = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline, 600), error_,
            Qt::AlignCenter, QStringLiteral("groupQr.errorTitle"));
        errorHint_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::body), error_,
            Qt::AlignCenter, QStringLiteral("groupQr.errorHint"));
        errorHint_->setWordWrap(true);
        retry_ = makeButton(QStringLiteral("retry"), true, 44);
        retry_->setParent(error_);
        connect(retry_, &QPushButton::clicked, this, [this] { loadInfo(); });
        column->addWidget(icon);
        column->addWidget(errorTitle_);
        column->addWidget(errorHint_);
        column->addWidget(retry_, 0, Qt::AlignHCenter);
        retry_->setMinimumWidth(160);
        column->addStretch(2);
    }
    stack_->addWidget(error_);

    // The invitation.
    content_ = new QWidget(this);
    auto* contentColumn = new QVBoxLayout(content_);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(content_);
    scroll->setObjectName(QStringLiteral("groupQr.scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    poster_ = new QWidget();
    poster_->setObjectName(QStringLiteral("groupQr.poster"));
    auto* posterColumn = new QVBoxLayout(poster_);
    posterColumn->setContentsMargins(0, 4, 0, 12);
    posterColumn->setSpacing(12);

    QWidget* hero = whiteCard(poster_, QStringLiteral("groupQr.hero"), kit::Radius::card);
    {
        auto* column = new QVBoxLayout(hero);
        column->setContentsMargins(18, 16, 18, 16);
        column->setSpacing(8);
        status_ = kit::plainLabel(QString(), hero, Qt::AlignCenter, QStringLiteral("groupQr.status"));
        headline_ = kit::plainLabel(
            kit::textStyle(theme.mainText(), kit::FontSize::title2, 700), hero, {}, QStringLiteral("groupQr.headline"));
        notice_ = kit::plainLabel(
            kit::textStyle(theme.secondaryText(), kit::FontSize::body), hero, {}, QStringLiteral("groupQr.notice"));
        notice_->setWordWrap(true);
        idLine_ = kit::plainLabel(
            kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), hero, {}, QStringLiteral("groupQr.idLine"));
        column->addWidget(status_, 0, Qt::AlignLeft);
        column->addWidget(headline_);
        column->addWidget(notice_);
        column->addWidget(idLine_);
    }
    posterColumn->addWidget(hero);

    QWidget* info = whiteCard(poster_, QStringLiteral("groupQr.info"), kit::Radius::card);
    {
        auto* row = new QHBoxLayout(info);
        row->setContentsMargins(18, 16, 18, 16);
        row->setSpacing(14);
        avatarHolder_ = new QWidget(info);
        avatarHolder_->setFixedSize(kAvatarSize, kAvatarSize);
        new QHBoxLayout(avatarHolder_);
        avatarHolder_->layout()->setContentsMargins(0, 0, 0, 0);
        row->addWidget(avatarHolder_);
        auto* texts = new QVBoxLayout();
        name_ = kit::plainLabel(
            kit::textStyle(theme.mainText(), kit::FontSize::title3, 700), info, {}, QStringLiteral("groupQr.name"));
        inviter_ = kit::plainLabel(
            kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), info, {}, QStringLiteral("groupQr.inviter"));
        texts->addStretch(1);
        texts->addWidget(name_);
        texts->addWidget(inviter_);
        texts->addStretch(1);
        row->addLayout(texts, 1);
    }
    posterColumn->addWidget(info);

    QWidget* posterCard = whiteCard(poster_, QStringLiteral("groupQr.posterCard"), kit::Radius::card);
    posterCard->setFixedWidth(kPosterWidth);
    {
        auto* column = new QVBoxLayout(posterCard);
        column->setContentsMargins(14, 14, 14, 14);
        column->setSpacing(8);
        qr_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::body), posterCard, Qt::AlignCenter,
            QStringLiteral("groupQr.qr"));
        qr_->setFixedSize(kQrShown, kQrShown);
        caption_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::footnote), posterCard,
            Qt::AlignCenter, QStringLiteral("groupQr.caption"));
        caption_->setWordWrap(true);
        column->addWidget(qr_, 0, Qt::AlignHCenter);
        column->addWidget(caption_);
    }
    posterColumn->addWidget(posterCard, 0, Qt::AlignHCenter);
    posterColumn->addStretch(1);
    scroll->setWidget(poster_);
    poster_->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    contentColumn->addWidget(scroll, 1);

    // The bottom bar: save, then join twice as wide.
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 8, 0, 16);
    bar->setSpacing(12);
    save_ = makeButton(QStringLiteral("save"), true, 48);
    join_ = makeButton(QStringLiteral("join"), true, 48);
    save_->setParent(content_);
    join_->setParent(content_);
    bar->addWidget(save_, 1);
    bar->addWidget(join_, 2);
    contentColumn->addLayout(bar);
    connect(save_, &QPushButton::clicked, this, [this] { savePosterNow(); });
    connect(join_, &QPushButton::clicked, this, [this] { handleJoinOrOpen(); });
    // The button's own layout centres it, in place of the text; the button
    // keeps its colour meanwhile, so that the white spinner shows on it.
    join_->setStyleSheet(join_->styleSheet()
        + QStringLiteral(" QPushButton[joining=\"true\"]:disabled { background: %1; }")
            .arg(kit::css(CompanionLook::get().accent)));
    joinSpinner_ = new kit::Spinner(20, palette::white, join_);
    joinSpinner_->setObjectName(QStringLiteral("groupQr.joinSpinner"));
    auto* inJoin = new QHBoxLayout(join_);
    inJoin->setContentsMargins(0, 0, 0, 0);
    inJoin->addWidget(joinSpinner_, 0, Qt::AlignCenter);
    joinSpinner_->hide();
    stack_->addWidget(content_);
    outer->addLayout(stack_, 1);

    installHandler();
    retranslate();
    loadInfo();
}

QString GroupInvitePage::t(const char* key) const
{
    return shell::S(this).text(QStringLiteral("groupQr.") + QLatin1String(key));
}

void GroupInvitePage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, palette::groupQr::backgroundTop);
    background.setColorAt(1, palette::groupQr::backgroundBottom);
    p.fillRect(rect(), background);
    const auto glow = [&](const QPointF& centre, double radius, const QColor& color) {
        QRadialGradient g(centre, radius);
        g.setColorAt(0, color);
        QColor clear = color;
        clear.setAlpha(0);
        g.setColorAt(1, clear);
        p.fillRect(rect(), g);
    };
    glow(QPointF(width() * 0.9, height() * 0.08), width() * 0.6, palette::groupQr::glowPink);
    glow(QPointF(0, height() * 0.55), width() * 0.55, palette::groupQr::glowAmber);
}

void GroupInvitePage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadGroupQRInfo")) {
        answerAfter(loadInfo(), reply, true);
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

void GroupInvitePage::handleBack()
{
    if (!engine_) {
        popNavigator();
        return;
    }
    channel().invokeMethod(
        QStringLiteral("close"), {}, [self = QPointer<GroupInvitePage>(this)](const veneer::MethodResponse& response) {
            if (self && !response.isSuccess())
                self->popNavigator();
        });
}

QCoro::Task<void> GroupInvitePage::loadInfo()
{
    QPointer<GroupInvitePage> self(this);
    loading_ = true;
    loadError_.reset();
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getGroupQRInfo"));
    if (!self)
        co_return;
    const std::optional<GroupInviteCard> card = r.isSuccess() ? GroupInviteCard::fromReply(r.value) : std::nullopt;
    loading_ = false;
    if (!card) {
        const QString error = r.isSuccess() ? QStringLiteral("invalid QR image data") : errorText(r);
        // text-check: allow (log text)
        log(QStringLiteral("【群聊邀请】加载失败: ") + error);
        loadError_ = error;
    } else {
        card_ = *card;
    }
    refresh();
}

QCoro::Task<void> GroupInvitePage::handleJoinOrOpen()
{
    if (joining_)
        co_return;
    QPointer<GroupInvitePage> self(this);
    joining_ = true;
    refresh();
    const veneer::MethodResponse r = co_await ask(QStringLiteral("joinGroup"));
    if (!self)
        co_return;
    if (!r.isSuccess())
        showToast(t("joinFailed"), false);
    joining_ = false;
    refresh();
}

bool GroupInvitePage::savePoster(QWidget* boundary)
{
    if (!boundary)
        return false;
    QPixmap image(boundary->size() * kPosterPixelRatio);
    image.setDevicePixelRatio(kPosterPixelRatio);
    image.fill(Qt::transparent);
    boundary->render(&image);
    return media::saveToAlbum(image.toImage());
}

void GroupInvitePage::savePosterNow()
{
    if (saving_)
        return;
    saving_ = true;
    refresh();
    const bool saved = savePoster(poster_);
    showToast(saved ? t("posterSaved") : t("posterFailed"), saved);
    saving_ = false;
    refresh();
}

QCoro::Task<void> GroupInvitePage::showMoreMenu()
{
    QPointer<GroupInvitePage> self(this);
    const QVariant choice
        = co_await CompanionDialog::show(this, QStringLiteral("groupQr.menu"), QString(), QString(), nullptr,
            { QStringLiteral("⇪  ") + t("menuShare"), QStringLiteral("➦  ") + t("menuForward"),
                QStringLiteral("⤓  ") + t("menuSave"), t("menuCancel") },
            -1, CompanionDialog::Style::sheet);
    if (!self)
        co_return;
    if (choice == QVariant(0))
        tell(QStringLiteral("shareQR"));
    else if (choice == QVariant(1))
        tell(QStringLiteral("forwardQR"));
    else if (choice == QVariant(2))
        savePosterNow();
}

void GroupInvitePage::showToast(const QString& text, bool success)
{
    toasts_ << text;
    kit::showToast(this, text, success ? kit::ToastKind::success : kit::ToastKind::error);
}

void GroupInvitePage::retranslate()
{
    errorTitle_->setText(t("loadFailed"));
    errorHint_->setText(t("loadFailedHint"));
    retry_->setText(t("retry"));
    refresh();
}

void GroupInvitePage::refresh()
{
    const bool service = isServiceGroup();
    pageTitle_->setText(service ? t("serviceTitle") : t("title"));
    if (loading_) {
        stack_->setCurrentWidget(spinner_);
        kit::Progress::show(spinner_);
        return;
    }
    kit::Progress::hide(spinner_);
    if (loadError_) {
        stack_->setCurrentWidget(error_);
        return;
    }
    stack_->setCurrentWidget(content_);

    const QColor statusColor = card_.joined ? palette::groupQr::pink : palette::groupQr::amber;
    const QColor statusTint = card_.joined ? palette::groupQr::pinkTint : palette::groupQr::amberTint;
    status_->setText(card_.joined ? t("statusJoined") : service ? t("statusService") : t("statusOther"));
    status_->setStyleSheet(kit::textStyle(statusColor, kit::FontSize::footnote, 600)
        + QStringLiteral(" background: %1; border-radius: 10px; padding: 3px 10px;").arg(kit::css(statusTint)));
    headline_->setText(service ? t("serviceTitle") : t("title"));
    notice_->setText(!card_.groupNotice.isEmpty() ? card_.groupNotice
            : service                             ? t("emptyNoticeService")
                                                  : t("emptyNotice"));
    idLine_->setText(t("idLine").arg(card_.groupId, QString::number(card_.memberCount)));

    QLayout* holder = avatarHolder_->layout();
    while (QLayoutItem* item = holder->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!card_.avatarUrl.isEmpty()) {
        auto* avatar = new CachedAvatar(kAvatarSize, 20, avatarHolder_);
        avatar->setObjectName(QStringLiteral("groupQr.avatar"));
        avatar->setAvatar(card_.avatarUrl, card_.groupName,
            card_.groupId.isEmpty() ? QString() : groupAvatarCacheKey(card_.groupId), true);
        holder->addWidget(avatar);
    } else {
        holder->addWidget(new InviteAvatar(avatarHolder_));
    }
    name_->setText(card_.groupName.isEmpty() ? QStringLiteral("---") : card_.groupName);
    inviter_->setVisible(!card_.sharedByName.isEmpty());
    inviter_->setText(t("invitedBy").arg(card_.sharedByName));

    QPixmap qr;
    if (!card_.qrImage.isEmpty() && qr.loadFromData(card_.qrImage)) {
        qr_->setPixmap(qr.scaled(kQrShown, kQrShown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        qr_->setPixmap(QPixmap());
        qr_->setText(t("qrMissing"));
    }
    caption_->setText(service ? t("captionService") : t("caption"));

    save_->setEnabled(!saving_);
    save_->setText(saving_ ? t("saving") : t("savePoster"));
    join_->setEnabled(!joining_);
    join_->setText(joining_ ? QString() : card_.joined ? t("enterJoined") : service ? t("enterService") : t("join"));
    if (join_->property("joining").toBool() != joining_) {
        join_->setProperty("joining", joining_);
        join_->style()->unpolish(join_);
        join_->style()->polish(join_);
    }
    joinSpinner_->setVisible(joining_);
}

} // namespace companions
