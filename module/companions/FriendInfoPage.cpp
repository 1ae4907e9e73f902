#include "FriendInfoPage.h"

#include "Avatar.h"
#include "CompanionDialog.h"
#include "CompanionLook.h"
#include "CompanionValues.h"
#include "FriendMomentsPage.h"
#include "FriendRemarkEditPage.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/Navigator.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace companions {
namespace {

constexpr int kThumbs = 4;

kit::DecoratedBox* card(QWidget* parent, const kit::ThemeColorData& theme)
{
    auto* box = new kit::DecoratedBox(parent);
    box->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, double(kit::Radius::box) });
    return box;
}

// The avatar large on black; a tap anywhere closes it.
class FullscreenAvatar : public QWidget {
public:
    FullscreenAvatar(const QString& url, const QString& name, const QString& key, QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("friendInfo.fullscreen"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, palette::black);
        setPalette(pal);
        auto* column = new QVBoxLayout(this);
        auto* avatar = new CachedAvatar(360, 1, this);
        avatar->setAvatar(url, name, key);
        column->addWidget(avatar, 0, Qt::AlignCenter);
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { kit::CustomPop::pop(this); }
};

QVariantMap friendIdArg(const QString& id)
{
    return { { QStringLiteral("friendId"), id } };
}

} // namespace

FriendInfoPage::FriendInfoPage(FriendBasics basics, FriendInfoActions actions, QWidget* parent)
    : CompanionPage(QStringLiteral("friendInfo"), QStringLiteral("friendinfo"), Back::popOrFalse, parent)
    , basics_(std::move(basics))
    , actions_(std::move(actions))
    , remark_(basics_.remark)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    more_ = new QPushButton(QStringLiteral("···"), this);
    more_->setObjectName(QStringLiteral("friendInfo.more"));
    more_->setFlat(true);
    more_->setFixedSize(44, 44);
    more_->setStyleSheet(
        kit::textStyle(theme.mainText(), kit::FontSize::title3, 700) + QStringLiteral(" border: none;"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeTitleBar({ more_ }));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    const auto label = [&](QWidget* parent, const QString& name, const QColor& color, int size, int weight = 0) {
        return kit::plainLabel(kit::textStyle(color, size, weight), parent, {}, QStringLiteral("friendInfo.") + name);
    };

    // The profile card.
    auto* profile = card(content, theme);
    auto* profileRow = new QHBoxLayout(profile);
    profileRow->setContentsMargins(16, 16, 16, 16);
    avatar_ = new CachedAvatar(72, 10, profile);
    avatar_->setObjectName(QStringLiteral("friendInfo.avatar"));
    avatar_->setAvatar(basics_.avatarUrl, basics_.nickname,
        basics_.friendId.isEmpty() ? QString() : userAvatarCacheKey(basics_.friendId));
    auto* avatarTap = new kit::CellGestureDetector(avatar_, [this] { viewAvatarFullscreen(); }, profile);
    avatarTap->setObjectName(QStringLiteral("friendInfo.avatarTap"));
    profileRow->addWidget(avatarTap, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    // The names: one line each, cut at the end.
    const auto nameLine = [&](const char* name, const QColor& color, int size, int weight = 0) {
        auto* l = new kit::ElidedLabel(QString(), profile);
        l->setObjectName(QStringLiteral("friendInfo.") + QLatin1String(name));
        l->setStyleSheet(kit::textStyle(color, size, weight));
        return l;
    };
    name_ = nameLine("name", theme.mainText(), kit::FontSize::title3, 700);
    nicknameLine_ = nameLine("nicknameLine", theme.secondaryText(), kit::FontSize::subhead);
    id_ = label(profile, "id", theme.secondaryText(), kit::FontSize::subhead);
    whatsUp_ = label(profile, "whatsUp", theme.secondaryText(), kit::FontSize::subhead);
    whatsUp_->setWordWrap(true);
    texts->setSpacing(4);
    for (QLabel* l : std::initializer_list<QLabel*> { name_, nicknameLine_, id_, whatsUp_ })
        texts->addWidget(l);
    profileRow->addLayout(texts, 1);
    profile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(profile);

    // The remark section.
    section_ = label(content, "remarkSection", theme.secondaryText(), kit::FontSize::footnote);
    column->addWidget(section_);
    remarkCard_ = card(content, theme);
    auto* remarkColumn = new QVBoxLayout(remarkCard_);
    remarkColumn->setContentsMargins(16, 4, 16, 4);
    const auto row
        = [&](const QString& name, QLabel*& labelOut, QLabel*& valueOut, std::function<void()> onTap) -> QWidget* {
        auto* inner = new QWidget();
        auto* line = new QHBoxLayout(inner);
        line->setContentsMargins(0, 10, 0, 10);
        labelOut = label(inner, name + "Label", theme.mainText(), kit::FontSize::callout);
        valueOut = label(inner, name + "Value", theme.secondaryText(), kit::FontSize::callout);
        valueOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueOut->setWordWrap(true);
        line->addWidget(labelOut);
        line->addWidget(valueOut, 1);
        QWidget* out = inner;
        if (onTap) {
            out = new kit::CellGestureDetector(inner, std::move(onTap), remarkCard_);
        } else {
            inner->setParent(remarkCard_);
        }
        out->setObjectName(QStringLiteral("friendInfo.") + name + "Row");
        remarkColumn->addWidget(out);
        return out;
    };
    row("remark", remarkLabel_, remarkValue_, [this] { openRemarkEditor(); });
    phoneRow_ = row("phone", phoneLabel_, phoneValue_, [this] {
        // The platform's dialer, when there is one.
        QDesktopServices::openUrl(QUrl(QStringLiteral("tel:") + mobileNum_));
    });
    descRow_ = row("desc", descLabel_, descValue_, {});
    column->addWidget(remarkCard_);

    // The media row.
    auto* mediaInner = new QWidget();
    auto* mediaLine = new QHBoxLayout(mediaInner);
    mediaLine->setContentsMargins(16, 12, 16, 12);
    mediaLabel_ = label(mediaInner, "mediaLabel", theme.mainText(), kit::FontSize::callout);
    mediaLine->addWidget(mediaLabel_);
    mediaLine->addStretch();
    thumbs_ = new QWidget(mediaInner);
    thumbs_->setObjectName(QStringLiteral("friendInfo.thumbs"));
    auto* thumbRow = new QHBoxLayout(thumbs_);
    thumbRow->setContentsMargins(0, 0, 0, 0);
    thumbRow->setSpacing(6);
    mediaLine->addWidget(thumbs_);
    noPhotos_ = label(mediaInner, "noPhotos", theme.secondaryText(), kit::FontSize::subhead);
    mediaLine->addWidget(noPhotos_);
    QLabel* chevron = label(mediaInner, "mediaChevron", theme.secondaryText(), kit::FontSize::title3);
    chevron->setText(QStringLiteral("›"));
    mediaLine->addWidget(chevron);
    auto* media = new kit::CellGestureDetector(mediaInner, [this] { openMoments(); }, content);
    media->setDecoration(kit::BoxDecoration { theme.white(), std::nullopt, 0, double(kit::Radius::box) });
    media->setObjectName(QStringLiteral("friendInfo.mediaRow"));
    column->addWidget(media);

    // The actions.
    auto* actionsCard = card(content, theme);
    auto* actionColumn = new QVBoxLayout(actionsCard);
    actionColumn->setContentsMargins(0, 4, 0, 4);
    const auto actionButton = [&](const QString& name, const QColor& color, std::function<void()> onTap) {
        auto* b = new QPushButton(actionsCard);
        b->setObjectName(QStringLiteral("friendInfo.") + name);
        b->setFlat(true);
        b->setFixedHeight(50);
        b->setStyleSheet(kit::textStyle(color, kit::FontSize::headline, 500) + QStringLiteral(" border: none;"));
        connect(b, &QPushButton::clicked, this, [onTap] {
            if (onTap)
                onTap();
        });
        actionColumn->addWidget(b);
        return b;
    };
    message_ = actionButton("message", CompanionLook::get().accent, actions_.chat);
    voiceCall_ = actionButton("voiceCall", theme.mainText(), actions_.voiceCall);
    videoCall_ = actionButton("videoCall", theme.mainText(), actions_.videoCall);
    column->addWidget(actionsCard);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    connect(more_, &QPushButton::clicked, this, [this] { showMoreMenu(); });
    retranslate();
    loadMedia();
    loadRemarkDetails();
    if (!basics_.friendId.isEmpty()) {
        Log::info(QStringLiteral("[FriendInfo] 打开好友资料，准备 evict 头像缓存 friendId=") + basics_.friendId
            + QStringLiteral(" ") + basics_.avatarUrl);
        // The friend's picture is fetched afresh each time the page opens.
        AvatarCache::of(this).evictUser(basics_.friendId);
    }
}

QString FriendInfoPage::shownName() const
{
    if (!remark_.isEmpty())
        return remark_;
    return basics_.nickname.isEmpty() ? QStringLiteral("---") : basics_.nickname;
}

void FriendInfoPage::handleBack()
{
    if (actions_.back)
        actions_.back();
}

QCoro::Task<void> FriendInfoPage::loadRemarkDetails()
{
    QPointer<FriendInfoPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getRemark"), friendIdArg(basics_.friendId));
    if (!self || !r.isSuccess() || r.value.isNull())
        co_return;
    const QVariantMap m = r.value.toMap();
    remark_ = text(m, "remark");
    mobileNum_ = text(m, "mobileNum");
    moreDesc_ = text(m, "moreDesc");
    refresh();
}

QCoro::Task<void> FriendInfoPage::loadMedia()
{
    QPointer<FriendInfoPage> self(this);
    const veneer::MethodResponse photos = co_await ask(QStringLiteral("getFriendPhotos"));
    if (!self)
        co_return;
    const veneer::MethodResponse voices = co_await ask(QStringLiteral("getFriendVoices"));
    if (!self)
        co_return;
    mediaFailed_ = !photos.isSuccess() || !voices.isSuccess();
    if (!mediaFailed_) {
        const auto copy = [](const QVariant& reply, QVariantList& into) {
            if (reply.typeId() != QMetaType::QVariantList)
                return;
            into.clear();
            for (const QVariant& v : reply.toList())
                into.append(v.toMap());
        };
        copy(photos.value, photos_);
        copy(voices.value, voices_);
    }
    mediaLoading_ = false;
    refresh();
}

QCoro::Task<void> FriendInfoPage::openRemarkEditor()
{
    shell::Navigator* nav = navigator();
    if (!nav)
        co_return;
    QPointer<FriendInfoPage> self(this);
    auto* editor = new FriendRemarkEditPage(basics_.friendId, basics_.nickname, nav);
    // Whatever the editor closed with, the details are read again.
    nav->push(editor, [self](const QVariant&) {
        if (self)
            self->loadRemarkDetails();
    });
}

void FriendInfoPage::openMoments()
{
    if (mediaFailed_) {
        // Moments of a list that could not be read would look empty.
        if (!mediaLoading_) {
            mediaLoading_ = true;
            refresh();
            loadMedia();
        }
        return;
    }
    shell::Navigator* nav = navigator();
    if (!nav)
        return;
    nav->push(new FriendMomentsPage(
        !remark_.isEmpty() ? remark_ : basics_.nickname, basics_.whatsUp, basics_.avatarUrl, photos_, voices_, nav));
}

void FriendInfoPage::viewAvatarFullscreen()
{
    shell::Navigator* nav = navigator();
    if (!nav || basics_.avatarUrl.isEmpty())
        return;
    nav->push(new FullscreenAvatar(basics_.avatarUrl, basics_.nickname,
        basics_.friendId.isEmpty() ? QString() : userAvatarCacheKey(basics_.friendId), nav));
}

QCoro::Task<void> FriendInfoPage::showMoreMenu()
{
    const shell::AppStrings s = shell::S(this);
    QPointer<FriendInfoPage> self(this);
    const QVariant choice = co_await CompanionDialog::show(this, QStringLiteral("friendInfo.menu"), QString(),
        QString(), nullptr, texts(QStringLiteral("✎  ") + s.friendInfoSetRemark(), s.friendInfoRemove()), 1,
        CompanionDialog::Style::sheet);
    if (!self)
        co_return;
    if (choice == QVariant(0))
        openRemarkEditor();
    else if (choice == QVariant(1))
        confirmDeleteFriend();
}

QCoro::Task<void> FriendInfoPage::confirmDeleteFriend()
{
    const shell::AppStrings s = shell::S(this);
    QPointer<FriendInfoPage> self(this);
    const QVariant answer = co_await CompanionDialog::show(this, QStringLiteral("friendInfo.dialog"),
        s.friendInfoRemove(), fill(s.friendInfoRemoveText(), basics_.nickname), nullptr,
        texts(s.companionCancel(), s.friendInfoRemoveButton()), 1);
    if (!self || answer != QVariant(1))
        co_return;
    const veneer::MethodResponse r = co_await ask(QStringLiteral("deleteFriend"), friendIdArg(basics_.friendId));
    if (!self)
        co_return;
    if (r.isSuccess() && r.value == QVariant(true))
        co_return; // the host removes the friend and closes the screen
    if (r.isSuccess() && (r.value.isNull() || r.value.typeId() == QMetaType::Bool))
        messages_.append(shell::S(this).friendInfoRemoveFailed());
    else
        messages_.append(shell::S(this).friendInfoRemoveError()
            + (r.isSuccess() ? QStringLiteral("unexpected reply ") + r.value.toString() : errorText(r)));
    showMessage(messages_.last(), true);
}

void FriendInfoPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.friendInfoTitle());
    section_->setText(s.friendInfoRemarkSection());
    remarkLabel_->setText(s.friendInfoRemarkRow());
    phoneLabel_->setText(s.friendInfoPhone());
    descLabel_->setText(s.friendInfoNotes());
    mediaLabel_->setText(s.friendInfoMedia());
    message_->setText(s.friendInfoMessage());
    voiceCall_->setText(s.friendInfoVoiceCall());
    videoCall_->setText(s.friendInfoVideoCall());
    refresh();
}

void FriendInfoPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    name_->setText(shownName());
    nicknameLine_->setText(s.friendInfoNickname() + QStringLiteral(": ") + basics_.nickname);
    nicknameLine_->setVisible(!remark_.isEmpty());
    id_->setText(QStringLiteral("ID: ") + basics_.friendId);
    whatsUp_->setText(basics_.whatsUp);
    whatsUp_->setVisible(!basics_.whatsUp.isEmpty());
    section_->setVisible(hasRemarkInfo());
    remarkCard_->setVisible(hasRemarkInfo());
    remarkValue_->setText(remark_.isEmpty() ? s.friendInfoNotSet() : remark_);
    phoneRow_->setVisible(!mobileNum_.isEmpty());
    phoneValue_->setText(mobileNum_ + QStringLiteral("  ☎"));
    phoneValue_->setStyleSheet(kit::textStyle(CompanionLook::get().phoneNumber, kit::FontSize::callout));
    descRow_->setVisible(!moreDesc_.isEmpty());
    descValue_->setText(moreDesc_);

    QLayout* thumbRow = thumbs_->layout();
    while (QLayoutItem* item = thumbRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    showBusy(thumbs_, mediaLoading_);
    for (int i = 0; i < photos_.size() && i < kThumbs; ++i) {
        const QString url = photos_.at(i).toMap().value(QStringLiteral("url")).toString();
        auto* thumb = new CachedAvatar(42, 4, thumbs_);
        thumb->setObjectName(QStringLiteral("friendInfo.thumb") + QString::number(i));
        thumb->setAvatar(url, QString(), url, true);
        thumbRow->addWidget(thumb);
    }
    thumbs_->setMinimumWidth(mediaLoading_ ? 24 : 0);
    noPhotos_->setText(mediaFailed_ ? s.loadFailed() + QStringLiteral(" · ") + s.retry() : s.friendInfoNoPhotos());
    noPhotos_->setVisible(!mediaLoading_ && (photos_.isEmpty() || mediaFailed_));
    Q_UNUSED(theme);
}

} // namespace companions
