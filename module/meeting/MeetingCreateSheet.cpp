#include "meeting/MeetingCreateSheet.h"

#include "companions/Avatar.h"
#include "finance/FinanceText.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"
#include "shell/RootApp.h"
#include "shell/ShellContext.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace meeting {
namespace {

using finance::textLabel;

const QColor kText { palette::blue11 };
const QColor kGrey { palette::slate46 };
const QColor kBlue { palette::blue53 };

QColor paletteNamed(const QString& name)
{
    return paletteColor(name, { palette::kNamedColors, std::size_t(palette::kNamedColorCount) });
}

QString chipStyle(bool on, const QColor& accent)
{
    QColor fill = accent;
    fill.setAlpha(on ? 255 : 0);
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px; padding: 6px 12px;"
                          " font-size: 13px; background: %2; color: %3; }")
        .arg(finance::rgba(on ? accent : QColor(palette::coolGrey91)), finance::rgba(fill),
            finance::rgba(on ? QColor(palette::white) : kText));
}

QPushButton* textButton(const QString& text, const QString& name, const QColor& color, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; font-size: 15px; color: %1; }").arg(finance::rgba(color)));
    return button;
}

constexpr int kAvatarRole = Qt::UserRole + 1;
constexpr int kSelectedRole = Qt::UserRole + 2;

// A friend of the picker: the check mark, the picture (or the first letter of
// the name, "?" without one) and the shown name.
class FriendRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return { 0, 56 }; }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        const bool selected = index.data(kSelectedRole).toBool();
        const QRectF check(r.left() + 8, r.center().y() - 11, 22, 22);
        p->setPen(QPen(selected ? kBlue : QColor(palette::coolGrey84), 2));
        p->setBrush(selected ? QBrush(kBlue) : Qt::NoBrush);
        p->drawEllipse(check);
        if (selected) {
            p->setPen(QPen(QColor(palette::white), 2));
            p->drawLine(
                QPointF(check.left() + 6, check.center().y()), QPointF(check.center().x() - 1, check.bottom() - 6));
            p->drawLine(
                QPointF(check.center().x() - 1, check.bottom() - 6), QPointF(check.right() - 5, check.top() + 7));
        }
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString url = index.data(kAvatarRole).toString();
        auto* view = qobject_cast<const QWidget*>(option.widget);
        companions::AvatarPainter::paint(*p, QRectF(r.left() + 42, r.center().y() - 18, 36, 36), view, url,
            name.isEmpty() ? QStringLiteral("?") : name, url.isEmpty() ? QString() : QStringLiteral("meeting:") + url,
            false, 0);
        QFont font = p->font();
        font.setPixelSize(15);
        p->setFont(font);
        p->setPen(kText);
        p->drawText(r.adjusted(90, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
            option.fontMetrics.elidedText(name, Qt::ElideRight, r.width() - 98));
        p->restore();
    }
};

// The date-time wheel: its arrows turn the minutes, however it got the focus.
// A turn moves the whole time, so 02:00 turns back to 01:59 and 23:59 on to the
// next day, instead of stopping at the edge of one field.
class MinuteWheel : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

    void stepBy(int steps) override
    {
        const QDateTime from = dateTime();
        QDateTime turned;
        switch (currentSection()) {
        case QDateTimeEdit::YearSection:
            turned = from.addYears(steps);
            break;
        case QDateTimeEdit::MonthSection:
            turned = from.addMonths(steps);
            break;
        case QDateTimeEdit::DaySection:
            turned = from.addDays(steps);
            break;
        case QDateTimeEdit::HourSection:
            turned = from.addSecs(3600LL * steps);
            break;
        default:
            turned = from.addSecs(60LL * steps);
            break;
        }
        const QDateTimeEdit::Section section = currentSection();
        setDateTime(std::clamp(turned, minimumDateTime(), maximumDateTime()));
        setCurrentSection(section);
    }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (dateTime() > minimumDateTime())
            enabled |= StepDownEnabled;
        if (dateTime() < maximumDateTime())
            enabled |= StepUpEnabled;
        return enabled;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QDateTimeEdit::focusInEvent(event);
        setCurrentSection(QDateTimeEdit::MinuteSection);
    }
};

QString meetingText(const QWidget* context, const QString& key)
{
    return shell::S(context).text(key);
}

} // namespace

ScheduleSheet::ScheduleSheet(
    ScheduleForm form, FriendsLoader friends, std::shared_ptr<std::optional<ScheduleForm>> created, QWidget* context)
    : MeetingPanel(true, context)
    , form_(std::move(form))
    , friends_(std::move(friends))
    , created_(std::move(created))
{
    setObjectName(QStringLiteral("scheduleSheet"));
    const shell::AppStrings s = shell::S(context);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 8, 0, 0);
    outer->addWidget(dragHandle(this), 0, Qt::AlignHCenter);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    body->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 20 + shell::RootApp::bottomInset(context));
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->addWidget(textLabel(meetingText(context, QStringLiteral("meeting.scheduleTitle")), kText, 18, 700, body));
    header->addStretch();
    QPushButton* cancel = textButton(meetingText(context, QStringLiteral("meeting.sheetCancel")),
        QStringLiteral("scheduleSheet.cancel"), kGrey, body);
    connect(cancel, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    header->addWidget(cancel);
    column->addLayout(header);

    column->addWidget(
        inputField(s.meetingName(), s.meetingNameHint(), QStringLiteral("scheduleSheet.name"), &name_, body));
    name_->setText(form_.name);

    column->addWidget(textLabel(s.meetingStartTime(), kText, 14, 600, body));
    auto* startRow = new QPushButton(body);
    startRow->setObjectName(QStringLiteral("scheduleSheet.startTime"));
    startRow->setMinimumHeight(44);
    startRow->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { border: 1px solid @coolGrey91; border-radius: 10px; background: @white; }")));
    auto* startLayout = new QHBoxLayout(startRow);
    startLayout->setContentsMargins(12, 0, 12, 0);
    startLayout->addWidget(textLabel(QStringLiteral("🕒"), kBlue, 15, 400, startRow));
    startText_ = textLabel({}, kText, 15, 500, startRow);
    startText_->setObjectName(QStringLiteral("scheduleSheet.startText"));
    startLayout->addWidget(startText_, 1);
    startLayout->addWidget(textLabel(QStringLiteral("▾"), kGrey, 15, 400, startRow));
    connect(startRow, &QPushButton::clicked, this, [this] { pickStartTime(); });
    column->addWidget(startRow);

    column->addWidget(textLabel(s.meetingDuration(), kText, 14, 600, body));
    auto* chips = new QGridLayout;
    chips->setSpacing(8);
    int i = 0;
    for (const DurationOption& option : MeetingCreate::durations()) {
        auto* chip = new QPushButton(s.text(option.labelKey), body);
        chip->setObjectName(QStringLiteral("scheduleSheet.duration%1").arg(option.minutes));
        connect(chip, &QPushButton::clicked, this, [this, minutes = option.minutes] {
            form_.duration = minutes;
            refresh();
        });
        chips->addWidget(chip, i / 4, i % 4);
        durationChips_.append(chip);
        ++i;
    }
    column->addLayout(chips);

    column->addWidget(textLabel(meetingText(context, QStringLiteral("meeting.typeTitle")), kText, 14, 600, body));
    for (const MeetingTypeOption& type : MeetingCreate::types()) {
        auto* card = new TapArea(
            QStringLiteral("scheduleSheet.type.") + type.type,
            [this, value = type.type] {
                form_.meetingType = value;
                refresh();
            },
            body);
        auto* cardRow = new QHBoxLayout(card);
        cardRow->setContentsMargins(12, 10, 12, 10);
        cardRow->addWidget(textLabel(type.icon, paletteNamed(type.color), 22, 400, card));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(meetingText(context, type.titleKey), kText, 14, 600, card));
        QLabel* desc = textLabel(meetingText(context, type.descKey), kGrey, 12, 400, card);
        desc->setWordWrap(true);
        texts->addWidget(desc);
        cardRow->addLayout(texts, 1);
        column->addWidget(card);
        typeCards_.append(card);
    }

    auto* publicRow = new QHBoxLayout;
    auto* publicTexts = new QVBoxLayout;
    publicTexts->addWidget(textLabel(s.showToPublicWall(), kText, 14, 600, body));
    QLabel* hint = textLabel(s.showToPublicWallHint(), kGrey, 12, 400, body);
    hint->setWordWrap(true);
    publicTexts->addWidget(hint);
    publicRow->addLayout(publicTexts, 1);
    publicSwitch_ = new MeetingSwitch(QStringLiteral("scheduleSheet.public"), kBlue, body);
    connect(publicSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        form_.setShowToPublic(on);
        refresh();
    });
    publicRow->addWidget(publicSwitch_);
    column->addLayout(publicRow);

    inviteRow_ = new TapArea(QStringLiteral("scheduleSheet.invite"), [this] { pickInvitees(); }, body);
    inviteRow_->setMinimumHeight(48);
    inviteRow_->setLook(QColor(palette::coolGrey91), QColor(palette::coolGrey98));
    auto* inviteLayout = new QHBoxLayout(inviteRow_);
    inviteLayout->setContentsMargins(12, 8, 12, 8);
    inviteLayout->addWidget(textLabel(QStringLiteral("👤+"), kBlue, 15, 400, inviteRow_));
    inviteChips_ = new QHBoxLayout;
    inviteChips_->setSpacing(6);
    inviteLayout->addLayout(inviteChips_, 1);
    inviteLayout->addWidget(textLabel(QStringLiteral("›"), kGrey, 18, 400, inviteRow_));
    column->addWidget(inviteRow_);

    QPushButton* createButton = wideButton(s.createMeeting(), QStringLiteral("scheduleSheet.create"), kBlue, body);
    connect(createButton, &QPushButton::clicked, this, [this] { create(); });
    column->addWidget(createButton);

    setFixedHeight(int(kit::ScreenMetrics::of(context).screenHeight * 0.88));
    refresh();
}

void ScheduleSheet::refresh()
{
    const bool chinese = finance::languageOf(this) == QLatin1String("zh");
    startText_->setText(MeetingCreate::startTimeText(form_.startMs, chinese));
    for (int i = 0; i < durationChips_.size(); ++i)
        durationChips_[i]->setStyleSheet(
            chipStyle(MeetingCreate::durations().value(i).minutes == form_.duration, kBlue));
    for (int i = 0; i < typeCards_.size(); ++i) {
        const MeetingTypeOption& type = MeetingCreate::types()[i];
        const bool on = type.type == form_.meetingType;
        const QColor tint = paletteNamed(type.color);
        QColor fill = tint;
        fill.setAlpha(on ? 24 : 0);
        typeCards_[i]->setLook(on ? tint : QColor(palette::coolGrey91), fill, on ? 2 : 1);
    }
    {
        const QSignalBlocker block(publicSwitch_);
        publicSwitch_->setChecked(form_.showToPublic);
        publicSwitch_->update();
    }
    inviteRow_->setVisible(!form_.showToPublic);
    while (QLayoutItem* item = inviteChips_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (form_.invitees.isEmpty()) {
        QLabel* hint = textLabel(meetingText(this, QStringLiteral("meeting.inviteHint")), kGrey, 13, 400, inviteRow_);
        hint->setObjectName(QStringLiteral("scheduleSheet.inviteHint"));
        inviteChips_->addWidget(hint);
    }
    for (const InviteeFriend& person : form_.invitees) {
        auto* chip = new QPushButton(person.name + QStringLiteral(" ✕"), inviteRow_);
        chip->setObjectName(QStringLiteral("scheduleSheet.invitee.") + person.userId);
        chip->setStyleSheet(chipStyle(false, kBlue));
        connect(chip, &QPushButton::clicked, this, [this, id = person.userId] {
            form_.invitees.removeIf([&](const InviteeFriend& f) { return f.userId == id; });
            refresh();
        });
        inviteChips_->addWidget(chip);
    }
    inviteChips_->addStretch();
}

void ScheduleSheet::create()
{
    if (name_->text().trimmed().isEmpty()) {
        kit::showToast(this, shell::S(this).pleaseEnterMeetingName());
        return;
    }
    form_.name = name_->text().trimmed();
    *created_ = form_;
    kit::CustomPop::pop(this, true);
}

QCoro::Task<void> ScheduleSheet::pickStartTime()
{
    QPointer<ScheduleSheet> self(this);
    const std::optional<qint64> picked = co_await showDateTimePicker(this, form_.startMs);
    if (!self || !picked)
        co_return;
    self->form_.startMs = *picked;
    self->refresh();
}

QCoro::Task<void> ScheduleSheet::pickInvitees()
{
    QPointer<ScheduleSheet> self(this);
    const FriendsLoader load = friends_;
    const std::optional<QList<InviteeFriend>> friends = co_await load();
    if (!self)
        co_return;
    if (!friends) {
        // No picker without the friends: confirming it would drop the invitees chosen so far.
        kit::showToast(self, shell::S(self).loadFailed(), kit::ToastKind::error);
        co_return;
    }
    const std::optional<QList<InviteeFriend>> chosen = co_await showFriendPicker(self, *friends, self->form_.invitees);
    if (!self || !chosen)
        co_return;
    self->form_.invitees = *chosen;
    self->refresh();
}

QCoro::Task<std::optional<ScheduleForm>> showCreateMeetingSheet(
    QWidget* context, FriendsLoader friends, std::optional<ScheduleForm> values)
{
    auto created = std::make_shared<std::optional<ScheduleForm>>();
    auto* sheet = new ScheduleSheet(values ? std::move(*values) : ScheduleForm::fresh(Clock::current().nowMs()),
        std::move(friends), created, context);
    co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), sheet, true, 0);
    co_return *created;
}

QCoro::Task<std::optional<qint64>> showDateTimePicker(QWidget* context, qint64 startMs)
{
    const shell::AppStrings s = shell::S(context);
    const qint64 now = Clock::current().nowMs();
    auto* sheet = new MeetingPanel(true, context);
    sheet->setObjectName(QStringLiteral("dateTimePicker"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 12, 16, 24 + shell::RootApp::bottomInset(context));
    auto* header = new QHBoxLayout;
    QPushButton* cancel = textButton(s.cancel(), QStringLiteral("dateTimePicker.cancel"), kGrey, sheet);
    QPushButton* confirm = textButton(s.confirm(), QStringLiteral("dateTimePicker.confirm"), kBlue, sheet);
    header->addWidget(cancel);
    header->addStretch();
    header->addWidget(textLabel(s.selectDateTime(), kText, 16, 600, sheet));
    header->addStretch();
    header->addWidget(confirm);
    column->addLayout(header);
    auto* wheel = new MinuteWheel(sheet);
    wheel->setObjectName(QStringLiteral("dateTimePicker.wheel"));
    wheel->setDisplayFormat(QStringLiteral("yyyy-MM-dd  HH:mm"));
    // The wheel turns in whole minutes, from the current one on.
    wheel->setMinimumDateTime(QDateTime::fromMSecsSinceEpoch(now - now % 60'000));
    wheel->setMaximumDateTime(QDateTime::fromMSecsSinceEpoch(now + MeetingCreate::kPickerRangeMs));
    wheel->setDateTime(QDateTime::fromMSecsSinceEpoch(MeetingCreate::pickerStart(startMs, now)));
    wheel->setCurrentSection(QDateTimeEdit::MinuteSection);
    wheel->setMinimumHeight(56);
    wheel->setStyleSheet(QStringLiteral("QDateTimeEdit { font-size: 20px; }"));
    column->addWidget(wheel);
    // Turning the wheel only remembers the value; confirm takes the last one.
    auto remembered = std::make_shared<std::optional<qint64>>();
    QObject::connect(wheel, &QDateTimeEdit::dateTimeChanged, sheet,
        [remembered](const QDateTime& at) { *remembered = at.toMSecsSinceEpoch(); });
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { kit::CustomPop::pop(sheet); });
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet] { kit::CustomPop::pop(sheet, true); });
    const QVariant result = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), sheet, true, 0);
    if (!result.toBool())
        co_return std::nullopt;
    co_return *remembered;
}

QCoro::Task<std::optional<QList<InviteeFriend>>> showFriendPicker(
    QWidget* context, QList<InviteeFriend> friends, QList<InviteeFriend> invitees)
{
    auto selected = std::make_shared<QStringList>();
    for (const InviteeFriend& f : invitees)
        selected->append(f.userId);
    auto* sheet = new MeetingPanel(true, context);
    sheet->setObjectName(QStringLiteral("friendPicker"));
    sheet->setFixedHeight(int(kit::ScreenMetrics::of(context).screenHeight * 0.75));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 12, 16, 16 + shell::RootApp::bottomInset(context));
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    QPushButton* cancel = textButton(meetingText(context, QStringLiteral("meeting.sheetCancel")),
        QStringLiteral("friendPicker.cancel"), kGrey, sheet);
    QPushButton* confirm = textButton({}, QStringLiteral("friendPicker.confirm"), kBlue, sheet);
    header->addWidget(cancel);
    header->addStretch();
    header->addWidget(textLabel(meetingText(context, QStringLiteral("meeting.pickerTitle")), kText, 16, 600, sheet));
    header->addStretch();
    header->addWidget(confirm);
    column->addLayout(header);
    const QString confirmText = meetingText(context, QStringLiteral("meeting.pickerConfirm"));
    auto recount = [confirm, confirmText, selected] {
        confirm->setText(confirmText + QString::number(selected->size()) + QStringLiteral(")"));
    };
    recount();
    auto* search = new QLineEdit(sheet);
    search->setObjectName(QStringLiteral("friendPicker.search"));
    search->setPlaceholderText(QStringLiteral("🔍 ") + meetingText(context, QStringLiteral("meeting.pickerSearch")));
    search->setMinimumHeight(40);
    search->setStyleSheet(palette::sheet(QStringLiteral("QLineEdit { border: none; border-radius: 10px; padding: 0 "
                                                        "12px; background: @coolGrey96; font-size: 14px; }")));
    column->addWidget(search);
    auto* model = new QStandardItemModel(sheet);
    auto* list = new QListView(sheet);
    list->setObjectName(QStringLiteral("friendPicker.list"));
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFrameShape(QFrame::NoFrame);
    list->setItemDelegate(new FriendRowDelegate(list));
    column->addWidget(list, 1);
    QLabel* empty = textLabel(meetingText(context, QStringLiteral("meeting.pickerEmpty")), kGrey, 14, 400, sheet);
    empty->setObjectName(QStringLiteral("friendPicker.empty"));
    empty->setAlignment(Qt::AlignCenter);
    column->addWidget(empty, 1);
    empty->setVisible(friends.isEmpty());
    list->setVisible(!friends.isEmpty());
    auto shown = std::make_shared<QList<InviteeFriend>>();
    auto fill = [model, shown, selected, friends](const QString& text) {
        *shown = MeetingCreate::search(friends, text);
        model->clear();
        for (const InviteeFriend& f : *shown) {
            auto* item = new QStandardItem(f.name);
            item->setData(f.avatarUrl, kAvatarRole);
            item->setData(selected->contains(f.userId), kSelectedRole);
            model->appendRow(item);
        }
    };
    fill({});
    QObject::connect(search, &QLineEdit::textChanged, sheet, [fill](const QString& text) { fill(text); });
    QObject::connect(list, &QListView::clicked, sheet, [fill, search, shown, selected, recount](const QModelIndex& at) {
        const QString id = shown->value(at.row()).userId;
        if (selected->contains(id))
            selected->removeAll(id);
        else
            selected->append(id);
        fill(search->text());
        recount();
    });
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { kit::CustomPop::pop(sheet); });
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheet] { kit::CustomPop::pop(sheet, true); });
    const QVariant result = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(context), sheet, true, 0);
    if (!result.toBool())
        co_return std::nullopt;
    co_return MeetingCreate::confirm(*selected, friends);
}

} // namespace meeting
