#include "ContactsPage.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "LetterIndexBar.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "shell/AppStrings.h"
#include "veneer/EngineContext.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

namespace companions {
namespace {

const std::array<QString, 4> kEntries { QStringLiteral("newFriend"), QStringLiteral("addFriend"),
    QStringLiteral("groups"), QStringLiteral("createGroup") };
const std::array<QString, 4> kEntryMethods { QStringLiteral("gotoFriendRequests"), QStringLiteral("gotoAddFriend"),
    QStringLiteral("gotoGroups"), QStringLiteral("gotoCreateGroup") };
const std::array<QString, 4> kEntryGlyphs { QStringLiteral("+"), QStringLiteral("⌕"), QStringLiteral("☷"),
    QStringLiteral("⊕") };

QVariantMap friendInfoArgs(const ContactItem& f)
{
    return { { "uid", f.uid }, { "nickname", f.displayName() }, { "avatarUrl", f.avatarUrl }, { "sex", f.sex },
        { "whatsUp", f.whatsUp }, { "userDesc", f.userDesc } };
}

QVariantMap selectArgs(const ContactItem& f)
{
    return { { "uid", f.uid }, { "nickname", f.displayName() }, { "avatarUrl", f.avatarUrl } };
}

QVariantMap inviteArgs(const PhoneContact& p)
{
    return { { "name", p.name }, { "phone", p.phone } };
}

ListRow friendRow(const ContactItem& f, int i, const QString& pill)
{
    ListRow row = makeRow(QStringLiteral("friend:%1:%2").arg(i).arg(f.uid), Row::Kinds::Person);
    row.set(Row::Title, f.displayName());
    row.set(Row::Subtitle, f.whatsUp);
    row.set(Row::AvatarUrl, f.avatarUrl);
    row.set(Row::AvatarKey, f.uid.isEmpty() ? QString() : userAvatarCacheKey(f.uid));
    row.set(Row::AvatarName, f.displayName());
    row.set(Row::AvatarSize, 44);
    row.set(Row::AvatarRadius, 6);
    row.set(Row::Dot, f.isOnline ? 1 : 0);
    if (!pill.isEmpty())
        row.set(Row::Pill, pill);
    return row;
}

ListRow phoneRow(const PhoneContact& p, int i, const QString& invite)
{
    ListRow row = makeRow(QStringLiteral("phone:%1").arg(i), Row::Kinds::Person);
    row.set(Row::Title, p.name);
    row.set(Row::Subtitle, p.phone);
    row.set(Row::AvatarName, p.name);
    row.set(Row::AvatarSize, 44);
    row.set(Row::PhonePalette, true);
    row.set(Row::Buttons, QStringList { invite });
    return row;
}

ListRow textRow(const QString& key, Row::Kinds kind, const QString& title, int height = 0)
{
    ListRow row = makeRow(key, kind);
    row.set(Row::Title, title);
    if (height)
        row.set(Row::Height, height);
    return row;
}

} // namespace

ContactsPage::ContactsPage(QWidget* parent)
    : CompanionPage(QStringLiteral("contacts"), QStringLiteral("contacts"), Back::popOrFalse, parent)
{
    QVBoxLayout* column = startColumn();
    search_ = addSearchStrip(column);

    auto* body = new QWidget(this);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    list_ = new CompanionListView(QStringLiteral("contacts.list"), body);
    list_->setUniformItemSizes(false);
    bodyRow->addWidget(list_, 1);
    index_ = new LetterIndexBar(directory_, body);
    index_->setObjectName(QStringLiteral("contacts.index"));
    index_->onTouch = [this](double y, bool drag) { touchIndex(y, drag); };
    index_->onRelease = [this] { releaseIndex(); };
    bodyRow->addWidget(index_);
    column->addWidget(body, 1);
    bubble_ = new LetterBubble(body);
    bubble_->setObjectName(QStringLiteral("contacts.bubble"));
    bubble_->hide();

    // While searching, the clear button at the field's end empties it and
    // takes the keyboard away.
    search_->setClearButtonEnabled(false);
    QAction* clear
        = search_->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("contacts.searchClear"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, search_, [this] {
        search_->clear();
        search_->clearFocus();
    });
    connect(
        search_, &QLineEdit::textChanged, clear, [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    connect(search_, &QLineEdit::textChanged, this, [this] { onSearchChanged(); });
    connect(list_, &CompanionListView::tapped, this, [this](int row, int part) { onTapped(row, part); });
    connect(list_, &CompanionListView::touched, search_, [this] { search_->clearFocus(); });
    connect(list_, &CompanionListView::pulledToRefresh, this, [this] {
        if (bodyState() == QLatin1String("main"))
            refreshByPull(loadData());
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScroll(); });
    connect(
        &AvatarCache::of(this), &AvatarCache::pictureReady, list_->viewport(), [this] { list_->viewport()->update(); });

    installHandler();
    retranslate();
    loadSelectionContext();
    loadData();
}

ContactsPage::~ContactsPage() = default;

void ContactsPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadContacts") || call.method == QLatin1String("reloadContactsContext")) {
        answerAfter(
            call.method == QLatin1String("reloadContacts") ? loadData() : loadSelectionContext(), reply, QVariant());
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> ContactsPage::loadData()
{
    QPointer<ContactsPage> self(this);
    // The mode known at this moment decides; at set-up the context has not arrived.
    const bool selection = context_.selectionMode;
    QCoro::Task<void> friends = loadFriends();
    if (!selection) {
        QCoro::Task<void> count = loadNewFriendCount();
        QCoro::Task<void> phone = loadPhoneContacts();
        co_await std::move(count);
        co_await std::move(phone);
    }
    co_await std::move(friends);
}

QCoro::Task<void> ContactsPage::loadFriends()
{
    QPointer<ContactsPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getFriends"), {}, true);
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        log(QStringLiteral("【通讯录】加载好友失败: ") + errorText(r));
        loading_ = false;
        refresh();
        co_return;
    }
    QList<ContactItem> friends;
    for (const QVariant& v : companions::list(r.value.toMap(), "friends"))
        friends.append(ContactItem::fromMap(v.toMap()));
    directory_.setFriends(std::move(friends));
    loading_ = false;
    directory_.applyFilter(search_->text());
    refresh();
}

QCoro::Task<void> ContactsPage::loadNewFriendCount()
{
    QPointer<ContactsPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getNewFriendCount"), {}, true);
    if (!self || !r.isSuccess())
        co_return;
    newFriendCount_ = r.value.toMap().value("count").toInt();
    refresh();
}

QCoro::Task<void> ContactsPage::loadPhoneContacts()
{
    QPointer<ContactsPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getPhoneContacts"), {}, true);
    if (!self || !r.isSuccess())
        co_return;
    const QVariantMap m = r.value.toMap();
    if (flag(m, "permissionDenied")) {
        denied_ = true;
    } else {
        denied_ = false;
        QList<PhoneContact> contacts;
        for (const QVariant& v : companions::list(m, "contacts"))
            contacts.append(PhoneContact::fromMap(v.toMap()));
        directory_.setPhoneContacts(std::move(contacts));
    }
    refresh();
}

void ContactsPage::onSearchChanged()
{
    searching_ = !search_->text().isEmpty();
    directory_.applyFilter(search_->text());
    refresh();
}

QString ContactsPage::bodyState() const
{
    if (loading_)
        return QStringLiteral("loading");
    if (context_.selectionMode)
        return QStringLiteral("selection");
    return searching_ ? QStringLiteral("search") : QStringLiteral("main");
}

void ContactsPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    if (context_.selectionMode)
        title_->setText(context_.title.isEmpty() ? s.contactsSelectTitle() : context_.title);
    else
        title_->setText(s.contactsTitle());
    search_->setPlaceholderText(s.companionSearch());
    refresh();
}

void ContactsPage::refresh()
{
    const shell::AppStrings s = shell::S(this);
    const CompanionLook& look = CompanionLook::get();
    QList<ListRow> rows;
    rowActions_.clear();
    const auto add = [&](ListRow row, const QString& action = {}, int i = -1) {
        rows.append(std::move(row));
        rowActions_.append({ action, i });
    };
    const QString state = bodyState();
    showBusy(list_, state == QLatin1String("loading") || isRefreshing());
    const QString pill = state == QLatin1String("selection") ? s.companionSelect() : QString();
    if (state == QLatin1String("selection")) {
        const QList<ContactItem>& shown = directory_.shownFriends();
        if (shown.isEmpty()) {
            add(textRow("empty", Row::Kinds::Empty, s.contactsNoSelectable()));
        } else {
            if (!context_.hint.isEmpty())
                add(textRow("hint", Row::Kinds::Hint, context_.hint));
            for (int i = 0; i < shown.size(); ++i)
                add(friendRow(shown.at(i), i, pill), "friend", i);
        }
    } else if (state == QLatin1String("search")) {
        const QList<ContactItem>& shown = directory_.shownFriends();
        const QList<PhoneContact>& phones = directory_.shownPhoneContacts();
        if (shown.isEmpty() && phones.isEmpty()) {
            add(textRow("empty", Row::Kinds::Empty, QStringLiteral("⌕\n") + s.contactsNoResults()));
        } else {
            for (int i = 0; i < shown.size(); ++i)
                add(friendRow(shown.at(i), i, {}), "friend", i);
            if (!phones.isEmpty()) {
                add(textRow("phoneSection", Row::Kinds::Section, s.contactsPhoneSection()));
                for (int i = 0; i < phones.size(); ++i)
                    add(phoneRow(phones.at(i), i, s.contactsInvite()), "phone", i);
            }
        }
    } else if (state == QLatin1String("main")) {
        const QStringList labels { s.contactsNewFriend(), s.contactsAddFriend(), s.contactsGroups(),
            s.contactsCreateGroup() };
        for (int i = 0; i < int(kEntries.size()); ++i) {
            ListRow row = makeRow(QStringLiteral("entry:") + kEntries.at(i), Row::Kinds::Entry);
            row.set(Row::Title, labels.at(i));
            row.set(Row::Subtitle, kEntryGlyphs.at(i));
            row.set(Row::IconColor, look.headerIcons.value(i));
            row.set(Row::Chevron, true);
            if (i == 0)
                row.set(Row::Badge, ContactsDirectory::badgeText(newFriendCount_));
            add(row, "entry", i);
        }
        add(textRow("gap", Row::Kinds::Empty, {}, ContactsDirectory::kEntriesGap));
        for (const QString& letter : directory_.letters()) {
            add(textRow(QStringLiteral("letter:") + letter, Row::Kinds::Letter, letter));
            for (const int i : directory_.friendsUnder(letter))
                add(friendRow(directory_.shownFriends().at(i), i, {}), "friend", i);
        }
        if (denied_) {
            add(textRow("phoneGap", Row::Kinds::Empty, {}, 8));
            add(textRow("phoneSection", Row::Kinds::Section, s.contactsPhoneSection()));
            ListRow banner = textRow("banner", Row::Kinds::Banner, s.contactsPermissionTitle());
            banner.set(Row::Subtitle, s.contactsPermissionText());
            banner.set(Row::Buttons, QStringList { s.contactsOpenSettings() });
            add(banner, "banner", 0);
        } else if (!directory_.phoneContacts().isEmpty()) {
            add(textRow("phoneGap", Row::Kinds::Empty, {}, 8));
            add(textRow("phoneSection", Row::Kinds::Section, s.contactsPhoneSection()));
            const QList<PhoneContact>& phones = directory_.phoneContacts();
            for (int i = 0; i < phones.size(); ++i)
                add(phoneRow(phones.at(i), i, s.contactsInvite()), "phone", i);
        }
        if (!directory_.friends().isEmpty())
            add(textRow("footer", Row::Kinds::Footer,
                fill(s.contactsFriendCount(), QString::number(directory_.friends().size()))));
    }
    const int scroll = list_->verticalScrollBar()->value();
    list_->rows()->setRows(rows);
    list_->verticalScrollBar()->setValue(scroll);
    index_->setVisible(state == QLatin1String("main") && !directory_.letters().isEmpty());
    if (current_ && !directory_.letters().contains(*current_))
        current_.reset();
    index_->setHighlighted(touched_.value_or(current_.value_or(QString())));
    index_->update();
}

void ContactsPage::onTapped(int row, int part)
{
    if (row < 0 || row >= rowActions_.size())
        return;
    const auto [action, i] = rowActions_.at(row);
    if (action == QLatin1String("entry")) {
        tell(kEntryMethods.at(i));
    } else if (action == QLatin1String("friend") && i >= 0 && i < directory_.shownFriends().size()) {
        const ContactItem& f = directory_.shownFriends().at(i);
        if (context_.selectionMode)
            tell(QStringLiteral("selectFriend"), selectArgs(f));
        else
            tell(QStringLiteral("gotoFriendInfo"), friendInfoArgs(f));
    } else if (action == QLatin1String("phone") && part == Row::FirstButton) {
        const QList<PhoneContact>& phones = searching_ ? directory_.shownPhoneContacts() : directory_.phoneContacts();
        if (i < phones.size())
            tell(QStringLiteral("invitePhoneContact"), inviteArgs(phones.at(i)));
    } else if (action == QLatin1String("banner") && part == Row::FirstButton) {
        tell(QStringLiteral("openAppSettings"));
    }
}

void ContactsPage::touchIndex(double y, bool drag)
{
    onLetterIndex(directory_.indexAt(y, index_->height()));
    if (drag)
        return;
    const int round = ++touchRound_;
    if (veneer::EngineContext* engine = engine_.get())
        engine->after(400, [self = QPointer<ContactsPage>(this), round] {
            if (!self || round != self->touchRound_)
                return;
            self->releaseIndex();
        });
}

void ContactsPage::releaseIndex()
{
    touched_.reset();
    bubble_->hide();
    refresh();
}

void ContactsPage::onLetterIndex(int index)
{
    const QStringList& letters = directory_.letters();
    if (index < 0 || index >= letters.size())
        return;
    const QString letter = letters.at(index);
    if (touched_ == letter)
        return;
    touched_ = letter;
    current_ = letter;
    bubble_->setLetter(letter);
    bubble_->move((list_->width() - bubble_->width()) / 2, (list_->height() - bubble_->height()) / 2);
    bubble_->show();
    bubble_->raise();
    index_->setHighlighted(letter);
    scrollToLetter(letter);
    shell::ShellContext::haptic(QStringLiteral("selection"), engine_.get());
}

void ContactsPage::scrollToLetter(const QString& letter)
{
    const QMap<QString, int> offsets = directory_.offsets();
    if (!offsets.contains(letter))
        return;
    QScrollBar* bar = list_->verticalScrollBar();
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(std::clamp(offsets.value(letter), 0, bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ContactsPage::onScroll()
{
    if (touched_ || directory_.letters().isEmpty() || bodyState() != QLatin1String("main"))
        return;
    const std::optional<QString> letter = directory_.currentLetter(list_->verticalScrollBar()->value());
    if (letter != current_) {
        current_ = letter;
        index_->setHighlighted(current_.value_or(QString()));
    }
}

} // namespace companions
