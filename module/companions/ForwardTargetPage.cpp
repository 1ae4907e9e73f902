#include "ForwardTargetPage.h"

#include "Avatar.h"
#include "CompanionLook.h"
#include "CompanionRows.h"
#include "CompanionValues.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/KitWidgets.h"
#include "kit/ThemeColorData.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace companions {

namespace {

QString avatarKey(const ForwardContact& c)
{
    if (c.id.isEmpty())
        return {};
    return c.isGroup ? groupAvatarCacheKey(c.id) : userAvatarCacheKey(c.id);
}

QString say(const QWidget* context, const char* key, const QStringList& values = {})
{
    QString text = shell::S(context).text(QString::fromLatin1(key));
    for (int i = 0; i < values.size(); ++i)
        text.replace(QStringLiteral("{%1}").arg(i), values.at(i));
    return text;
}

// Removes and deletes every item of a layout and its widget.
void emptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

constexpr int kResultRow = 24;
constexpr int kResultSpacing = 6;
constexpr int kSwipeDistance = 80;

} // namespace

// The dialog ---------------------------------------------------------------

ForwardProgressDialog::ForwardProgressDialog(QList<ForwardContact> targets, Send send, QWidget* parent)
    : QWidget(parent)
    , targets_(std::move(targets))
    , send_(std::move(send))
{
    setObjectName(QStringLiteral("forwardProgress"));
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    setFixedWidth(300);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#forwardProgress { background: %1; border-radius: %2px; }")
            .arg(kit::css(theme.white()))
            .arg(kit::Radius::box));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(12);
    title_ = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::headline, 600), this, Qt::AlignCenter,
        QStringLiteral("forwardProgress.title"));
    column->addWidget(title_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("forwardProgress.bar"));
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(4);
    bar_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                       " QProgressBar::chunk { background: %2; border-radius: 2px; }")
            .arg(kit::css(theme.lighterGrey()), kit::css(CompanionLook::get().accent)));
    column->addWidget(bar_);
    counter_ = kit::plainLabel(kit::textStyle(theme.secondaryText(), kit::FontSize::subhead), this, Qt::AlignCenter,
        QStringLiteral("forwardProgress.counter"));
    column->addWidget(counter_);
    results_box_ = new QWidget(this);
    results_column_ = new QVBoxLayout(results_box_);
    results_column_->setContentsMargins(0, 0, 0, 0);
    results_column_->setSpacing(kResultSpacing);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("forwardProgress.results"));
    scroll->setWidget(results_box_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    results_box_->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    results_view_ = scroll;
    column->addWidget(scroll);
    done_button_ = new QPushButton(this);
    done_button_->setObjectName(QStringLiteral("forwardProgress.done"));
    done_button_->setFlat(true);
    done_button_->setStyleSheet(
        kit::textStyle(CompanionLook::get().accent, kit::FontSize::callout, 600) + QStringLiteral(" border: none;"));
    connect(done_button_, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this, 1); });
    column->addWidget(done_button_, 0, Qt::AlignRight);
    refresh();
    startForwarding();
}

QCoro::Task<void> ForwardProgressDialog::startForwarding()
{
    QPointer<ForwardProgressDialog> self(this);
    for (int i = 0; i < targets_.size(); ++i) {
        // A dialog taken down (deleted with its overlay) sends no more.
        if (!self)
            co_return;
        current_ = i;
        refresh();
        const ForwardContact target = targets_.at(i);
        const veneer::MethodResponse r = co_await send_(target);
        if (!self)
            co_return;
        results_.append({ target, r.isSuccess() });
    }
    done_ = true;
    refresh();
}

void ForwardProgressDialog::refresh()
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const int total = int(targets_.size());
    title_->setText(say(this, done_ ? "forwardTarget.completed" : "forwardTarget.running"));
    bar_->setValue(done_ ? 1000 : total == 0 ? 0 : current_ * 1000 / total);
    int successes = 0;
    for (const auto& r : results_)
        successes += r.second ? 1 : 0;
    counter_->setText(done_ ? say(this, "forwardTarget.summary", { QString::number(successes), QString::number(total) })
                            : QString::number(current_ + 1) + QStringLiteral(" / ") + QString::number(total));
    emptyLayout(results_column_);
    results_view_->setVisible(done_ && !results_.isEmpty());
    if (done_) {
        for (int i = 0; i < results_.size(); ++i) {
            const auto& [target, ok] = results_.at(i);
            auto* row = new QWidget(results_box_);
            row->setObjectName(QStringLiteral("forwardProgress.result%1").arg(i));
            row->setFixedHeight(kResultRow);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            QLabel* mark = kit::plainLabel(
                kit::textStyle(ok ? CompanionLook::get().accent : theme.red(), kit::FontSize::headline, 700), row);
            mark->setText(ok ? QStringLiteral("✓") : QStringLiteral("✕"));
            line->addWidget(mark);
            QLabel* name = kit::plainLabel(kit::textStyle(theme.mainText(), kit::FontSize::body), row);
            name->setText(target.shownName());
            line->addWidget(name, 1);
            if (!ok) {
                QLabel* failed = kit::plainLabel(kit::textStyle(theme.red(), kit::FontSize::caption), row, {},
                    row->objectName() + QStringLiteral(".failed"));
                failed->setText(say(this, "forwardTarget.failed"));
                line->addWidget(failed);
            }
            results_column_->addWidget(row);
        }
        results_column_->addStretch();
        // Up to three rows take their own height; more scroll in a fixed one.
        const int rows = int(results_.size());
        results_view_->setFixedHeight(rows >= 4 ? 120 : rows * kResultRow + (rows - 1) * kResultSpacing);
    }
    done_button_->setVisible(done_);
    done_button_->setText(say(this, "forwardTarget.done"));
    // The overlay places the dialog once; it keeps itself centred as it grows.
    if (QWidget* over = parentWidget(); over && over->objectName() == QLatin1String("sheet.overlay")) {
        layout()->activate();
        const int h = sizeHint().height();
        setGeometry(x(), (over->height() - h) / 2, width(), h);
    }
}

// The page -----------------------------------------------------------------

ForwardTargetPage::ForwardTargetPage(QWidget* parent)
    : CompanionPage(QStringLiteral("forwardTarget"), QStringLiteral("forwardtarget"), Back::backAction, parent)
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    QVBoxLayout* column = startColumn();
    search_ = addSearchStrip(column);
    auto* tabRow = new QWidget(this);
    auto* tabLine = new QHBoxLayout(tabRow);
    tabLine->setContentsMargins(0, 0, 0, 0);
    tabLine->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QPushButton(tabRow);
        tab->setObjectName(QStringLiteral("forwardTarget.tab%1").arg(i));
        tab->setFixedHeight(40);
        tab->setFlat(true);
        connect(tab, &QPushButton::clicked, this, [this, i] { setTab(i); });
        tabLine->addWidget(tab, 1);
        tabs_.append(tab);
    }
    column->addWidget(tabRow);
    list_ = addList(column);
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("forwardTarget.bottom"));
    bottom_->setAttribute(Qt::WA_StyledBackground);
    bottom_->setStyleSheet(QStringLiteral("#forwardTarget\\.bottom { background: %1; border-top: 1px solid %2; }")
            .arg(kit::css(theme.white()), kit::css(theme.hairline())));
    auto* bottomLine = new QHBoxLayout(bottom_);
    bottomLine->setContentsMargins(16, 8, 16, 8);
    bottomLine->setSpacing(8);
    auto* miniBox = new QWidget(bottom_);
    minis_ = new QHBoxLayout(miniBox);
    minis_->setContentsMargins(0, 0, 0, 0);
    minis_->setSpacing(4);
    bottomLine->addWidget(miniBox);
    forward_ = makeButton(QStringLiteral("forward"), true, 40);
    bottomLine->addWidget(forward_, 1);
    column->addWidget(bottom_);
    shell::RootApp::keepAboveBottomInset(this, 0);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchText_ = text;
        refresh();
    });
    list_->viewport()->installEventFilter(this);
    connect(list_, &CompanionListView::tapped, this, [this](int row, int) {
        const QList<ForwardContact> rows = shown();
        if (std::exchange(swiped_, false) || loading_ || row < 0 || row >= rows.size())
            return;
        selection_.toggle(rows.at(row).id);
        refresh();
    });
    connect(forward_, &QPushButton::clicked, this, [this] { confirmForward(); });
    installHandler();
    retranslate();
    loadData();
}

bool ForwardTargetPage::eventFilter(QObject* watched, QEvent* event)
{
    // A sideways swipe over the list turns to the next or the previous tab.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        swipeFrom_ = static_cast<QMouseEvent*>(event)->position();
        swiped_ = false;
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPointF d = static_cast<QMouseEvent*>(event)->position() - swipeFrom_;
        if (std::abs(d.x()) > kSwipeDistance && std::abs(d.y()) < std::abs(d.x()) / 2) {
            swiped_ = true;
            setTab(std::clamp(tab_ + (d.x() < 0 ? 1 : -1), 0, 2));
        }
    }
    return CompanionPage::eventFilter(watched, event);
}

void ForwardTargetPage::onHostCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    if (call.method == QLatin1String("reloadForwardTargets")) {
        answerAfter(reloadFromNative(), reply, true);
        return;
    }
    CompanionPage::onHostCall(call, reply);
}

QCoro::Task<void> ForwardTargetPage::loadData()
{
    QPointer<ForwardTargetPage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("getFriendsAndGroups"), {}, true);
    if (!self)
        co_return;
    const std::optional<ForwardTargets> read = r.isSuccess() ? ForwardTargets::fromReply(r.value) : std::nullopt;
    failed_ = !read;
    if (read) {
        targets_ = *read;
    } else {
        const QString why = r.isSuccess() ? QStringLiteral("not a map of lists") : errorText(r);
        log(QStringLiteral("【转发目标】加载失败: ") + why);
    }
    loading_ = false;
    retranslate();
}

QCoro::Task<void> ForwardTargetPage::reloadFromNative()
{
    if (!isVisible())
        co_return;
    QPointer<ForwardTargetPage> self(this);
    selection_.clear();
    searchText_.clear();
    search_->clear();
    loading_ = true;
    refresh();
    co_await loadData();
    if (!self)
        co_return;
}

QCoro::Task<veneer::MethodResponse> ForwardTargetPage::forwardTo(
    QPointer<ForwardTargetPage> self, ForwardContact target)
{
    if (!self)
        co_return veneer::MethodResponse::error(
            QString::fromLatin1(veneer::MethodResponse::kNoReply), QStringLiteral("page gone"));
    QVariantMap args;
    args.insert(QStringLiteral("targetId"), target.id);
    args.insert(QStringLiteral("targetName"), target.name);
    args.insert(QStringLiteral("isGroup"), target.isGroup);
    co_return co_await self->ask(QStringLiteral("forwardTo"), args);
}

QList<ForwardContact> ForwardTargetPage::shown() const
{
    switch (tab_) {
    case 1:
        return targets_.filteredFriends(searchText_);
    case 2:
        return targets_.filteredGroups(searchText_);
    default:
        return targets_.filteredRecent(searchText_);
    }
}

void ForwardTargetPage::setTab(int tab)
{
    tab_ = tab;
    refresh();
}

QCoro::Task<void> ForwardTargetPage::confirmForward()
{
    if (selection_.isEmpty() || forwarding_)
        co_return;
    QPointer<ForwardTargetPage> self(this);
    forwarding_ = true;
    const QList<ForwardContact> targets = targets_.resolve(selection_);
    auto send = [self](ForwardContact target) { return forwardTo(self, std::move(target)); };
    // Made on the page, so that it reads the page's engine (texts, colours)
    // wherever the overlay puts it.
    auto* dialog = new ForwardProgressDialog(targets, send, this);
    engine_.attach(dialog);
    const QVariant result = co_await kit::presentOverlay(navigator(), dialog, false, 0, false);
    if (!self)
        co_return;
    forwarding_ = false;
    if (result.toInt() == 1)
        handleBack();
}

void ForwardTargetPage::retranslate()
{
    search_->setPlaceholderText(say(this, "forwardTarget.search"));
    refresh();
}

void ForwardTargetPage::refresh()
{
    const kit::ThemeColorData& theme = kit::CTheme::of(this);
    const QColor accent = CompanionLook::get().accent;
    title_->setText(selection_.isEmpty()
            ? say(this, "forwardTarget.title")
            : say(this, "forwardTarget.titleSelected", { QString::number(selection_.size()) }));
    const QList<qsizetype> sizes { targets_.recent.size(), targets_.friends.size(), targets_.groups.size() };
    const char* tabKeys[] = { "forwardTarget.tabRecent", "forwardTarget.tabFriends", "forwardTarget.tabGroups" };
    for (int i = 0; i < tabs_.size(); ++i) {
        const bool on = i == tab_;
        tabs_[i]->setText(say(this, tabKeys[i], { QString::number(sizes.at(i)) }));
        tabs_[i]->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; font-size: %2px; border: none; border-bottom: 2px solid %3; }")
                .arg(kit::css(on ? accent : theme.secondaryText()))
                .arg(kit::FontSize::body)
                .arg(on ? kit::css(accent) : QStringLiteral("transparent")));
    }
    search_->setVisible(!loading_);
    for (QPushButton* tab : tabs_)
        tab->parentWidget()->setVisible(!loading_);
    showBusy(list_, loading_);
    // Lists that could not be read are no empty lists.
    showLoadFailed(list_, !loading_ && failed_, [this] {
        loading_ = true;
        refresh();
        loadData();
    });
    QList<ListRow> rows;
    const QList<ForwardContact> entries = loading_ ? QList<ForwardContact>() : shown();
    if (!loading_ && entries.isEmpty())
        rows.append(emptyRow(say(this, "forwardTarget.empty")));
    for (int i = 0; i < entries.size(); ++i) {
        const ForwardContact& c = entries.at(i);
        const bool on = selection_.contains(c.id);
        ListRow row = makeRow(QStringLiteral("target:%1:%2:%3").arg(tab_).arg(i).arg(c.id), Row::Kinds::Person);
        row.set(Row::Id, c.id);
        row.set(Row::Title, c.shownName());
        if (c.isGroup)
            row.set(Row::Subtitle, say(this, "forwardTarget.groupLabel"));
        row.set(Row::AvatarUrl, c.avatarUrl);
        row.set(Row::AvatarKey, avatarKey(c));
        row.set(Row::AvatarName, c.shownName());
        row.set(Row::AvatarGroup, c.isGroup);
        row.set(Row::AvatarSize, 46);
        row.set(Row::AvatarRadius, 8);
        row.set(Row::Check, on ? 1 : 0);
        row.set(Row::Tint, on);
        rows.append(row);
    }
    list_->rows()->setRows(rows);

    emptyLayout(minis_);
    const QList<ForwardContact> chosen = targets_.resolve(selection_);
    for (int i = 0; i < chosen.size() && i < 5; ++i) {
        const ForwardContact& c = chosen.at(i);
        auto* avatar = new CachedAvatar(34, 6, minis_->parentWidget());
        avatar->setObjectName(QStringLiteral("forwardTarget.mini%1").arg(i));
        avatar->setToolTip(c.id);
        avatar->setAvatar(c.avatarUrl, c.shownName(), avatarKey(c), c.isGroup);
        minis_->addWidget(avatar);
    }
    bottom_->setVisible(!selection_.isEmpty() && !loading_);
    forward_->setText(say(this, "forwardTarget.forward", { QString::number(selection_.size()) }));
}

} // namespace companions
