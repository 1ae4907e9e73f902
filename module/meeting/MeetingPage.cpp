#include "meeting/MeetingPage.h"

#include "api/HostCall.h"
#include "companions/Avatar.h"
#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "kit/Toast.h"
#include "meeting/MeetingCreateSheet.h"
#include "meeting/MeetingDetailParts.h"
#include "meeting/MeetingHost.h"
#include "meeting/MeetingJoin.h"
#include "meeting/MeetingJoinSheets.h"
#include "meeting/MeetingNavigation.h"
#include "meeting/MeetingTimeTexts.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"
#include "shell/MeetingChannelRouter.h"
#include "shell/Navigator.h"
#include "ui/DrawnRows.h"
#include "ui/PullToRefresh.h"
#include "veneer/EngineContext.h"
#include "veneer/MethodCall.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace meeting {
namespace {

using finance::textLabel;

const QColor kText { palette::blue11 };
const QColor kGrey { palette::slate46 };
const QColor kLightGrey { palette::slate65 };
const QColor kGreen { palette::finance::green };
const QColor kBlue { palette::blue53 };
const QColor kSlate { palette::finance::grey };
const QColor kPink { palette::pink60 };
const QColor kViolet { palette::finance::purple };
const QColor kRed { palette::red55 };
const QColor kCard { palette::white };
const QColor kPage { palette::coolGrey97 };

constexpr int kCardHeight = 92;
constexpr int kCardWithPeople = 120;

QColor accentOf(CardKind kind)
{
    return kind == CardKind::ongoing ? kGreen : kind == CardKind::upcoming ? kBlue : kSlate;
}

QColor tinted(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Draws the rows of the list: titles, the ended header, cards, empty states.
class MeetingRowDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    explicit MeetingRowDelegate(MeetingPage* page)
        : QStyledItemDelegate(page)
        , page_(page)
    {
    }

    static QRect cardRect(const QRect& row) { return row.adjusted(16, 6, -16, -6); }
    static QRect joinRect(const QRect& row)
    {
        const QRect card = cardRect(row);
        return QRect(card.right() - 76, card.top() + 24, 64, 32);
    }

    QString rowText(const QModelIndex& index) const override
    {
        const MeetingRow* row = page_->model()->row(index.row());
        if (!row)
            return {};
        const shell::AppStrings s = shell::S(page_);
        switch (row->type) {
        case MeetingRow::Type::title:
        case MeetingRow::Type::endedHeader:
            return titleOf(row->kind, s) + QLatin1Char('\n') + QString::number(row->count);
        case MeetingRow::Type::card: {
            const MeetingInfo& m = row->meeting;
            QStringList lines { m.name.value_or(QString()).isEmpty() ? s.unnamed() : *m.name };
            // The card's badges, as their words, after its title.
            const CardBadges badges = CardBadges::of(m, page_->myMeetings(), page_->userId());
            QStringList marks;
            if (badges.voice)
                marks << s.text(QStringLiteral("meeting.voiceBadge"));
            if (badges.webinar)
                marks << s.text(QStringLiteral("meeting.webinarBadge"));
            if (badges.live)
                marks << s.text(QStringLiteral("meeting.liveBadge"));
            if (badges.host)
                marks << s.host();
            if (!marks.isEmpty())
                lines.append(marks.join(QLatin1Char(' ')));
            lines << statusOf(*row, s) << (m.hostName.value_or(QString()).isEmpty() ? s.unknown() : *m.hostName);
            if (!m.participants.isEmpty())
                lines.append(s.nParticipants(int(m.participants.size())));
            return lines.join(QLatin1Char('\n'));
        }
        case MeetingRow::Type::empty:
            return s.noMeetings();
        case MeetingRow::Type::myEmpty:
            return s.noMyMeetings();
        case MeetingRow::Type::loading:
            return {};
        }
        return {};
    }

    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override
    {
        const MeetingRow* row = page_->model()->row(index.row());
        if (!row || row->type != MeetingRow::Type::card || row->kind != CardKind::ongoing)
            return {};
        return { { QStringLiteral("join"), joinRect(rowRect) } };
    }

    static QString titleOf(CardKind kind, const shell::AppStrings& s)
    {
        return kind == CardKind::ongoing ? s.ongoing() : kind == CardKind::upcoming ? s.upcoming() : s.ended();
    }

    static QString statusOf(const MeetingRow& row, const shell::AppStrings& s)
    {
        const MeetingInfo& m = row.meeting;
        const qint64 now = Clock::current().nowMs();
        if (row.kind == CardKind::ongoing)
            return MeetingTimeTexts::elapsed(s, m.secondsSinceStart(now));
        if (row.kind == CardKind::ended)
            return MeetingTimeTexts::startTime(s, m.startTime, now);
        return MeetingTimeTexts::countdown(s, m.secondsUntilStart(now));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const MeetingRow* row = page_->model()->row(index.row());
        if (!row)
            return {};
        switch (row->type) {
        case MeetingRow::Type::title:
        case MeetingRow::Type::endedHeader:
            return { 0, 44 };
        case MeetingRow::Type::card:
            return { 0, row->meeting.participants.isEmpty() ? kCardHeight : kCardWithPeople };
        case MeetingRow::Type::empty:
        case MeetingRow::Type::myEmpty:
            return { 0, 220 };
        case MeetingRow::Type::loading:
            return { 0, 80 };
        }
        return {};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const MeetingRow* row = page_->model()->row(index.row());
        if (!row)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const shell::AppStrings s = shell::S(page_);
        switch (row->type) {
        case MeetingRow::Type::title:
        case MeetingRow::Type::endedHeader:
            paintTitle(p, option.rect, *row, s);
            break;
        case MeetingRow::Type::card:
            paintCard(p, option.rect, *row, s);
            break;
        case MeetingRow::Type::empty:
        case MeetingRow::Type::myEmpty:
            paintEmpty(p, option.rect, row->type == MeetingRow::Type::myEmpty, s);
            break;
        case MeetingRow::Type::loading:
            setFont(p, 14, 400);
            p->setPen(kGrey);
            p->drawText(option.rect, Qt::AlignCenter, QStringLiteral("⟳"));
            break;
        }
        p->restore();
    }

private:
    static void setFont(QPainter* p, int size, int weight)
    {
        QFont font = p->font();
        font.setPixelSize(size);
        font.setWeight(QFont::Weight(weight));
        p->setFont(font);
    }

    void paintTitle(QPainter* p, const QRect& rect, const MeetingRow& row, const shell::AppStrings& s) const
    {
        const QString title = titleOf(row.kind, s);
        const QColor accent = accentOf(row.kind);
        QRect area = rect.adjusted(20, 10, -20, -4);
        p->setPen(Qt::NoPen);
        p->setBrush(accent);
        p->drawRoundedRect(QRect(area.left(), area.center().y() - 8, 4, 16), 2, 2);
        setFont(p, 16, 700);
        p->setPen(kText);
        const QRect textRect = area.adjusted(12, 0, 0, 0);
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, title);
        const int after = textRect.left() + p->fontMetrics().horizontalAdvance(title) + 8;
        setFont(p, 12, 600);
        const QString count = QString::number(row.count);
        const QRect chip(after, area.center().y() - 10, p->fontMetrics().horizontalAdvance(count) + 16, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(tinted(accent, 30));
        p->drawRoundedRect(chip, 10, 10);
        p->setPen(accent);
        p->drawText(chip, Qt::AlignCenter, count);
        if (row.type == MeetingRow::Type::endedHeader) {
            setFont(p, 16, 400);
            p->setPen(kGrey);
            p->drawText(area, Qt::AlignVCenter | Qt::AlignRight,
                page_->property("endedExpanded").toBool() ? QStringLiteral("⌄") : QStringLiteral("›"));
        }
    }

    void paintEmpty(QPainter* p, const QRect& rect, bool mine, const shell::AppStrings& s) const
    {
        setFont(p, 40, 400);
        p->setPen(kLightGrey);
        p->drawText(rect.adjusted(0, 30, 0, -120), Qt::AlignCenter, mine ? QStringLiteral("👤") : QStringLiteral("🚫"));
        setFont(p, 16, 600);
        p->setPen(kText);
        p->drawText(rect.adjusted(0, 110, 0, -70), Qt::AlignCenter, mine ? s.noMyMeetings() : s.noMeetings());
        setFont(p, 13, 400);
        p->setPen(kGrey);
        p->drawText(rect.adjusted(0, 150, 0, -40), Qt::AlignCenter, mine ? s.noMyMeetingsHint() : s.noMeetingsHint());
    }

    void paintCard(QPainter* p, const QRect& rect, const MeetingRow& row, const shell::AppStrings& s) const
    {
        const MeetingInfo& m = row.meeting;
        const qint64 now = Clock::current().nowMs();
        const QColor accent = accentOf(row.kind);
        const QRect card = cardRect(rect);
        p->setPen(Qt::NoPen);
        p->setBrush(kCard);
        p->drawRoundedRect(card, 14, 14);

        // The time box.
        const QRect box(card.left() + 12, card.top() + 12, 60, 56);
        p->setBrush(tinted(accent, 24));
        p->drawRoundedRect(box, 10, 10);
        const QString label = row.kind == CardKind::ongoing ? s.ongoing()
            : row.kind == CardKind::ended                   ? s.ended()
                                                            : MeetingTimeTexts::timeLabel(s, m.startTime, now);
        setFont(p, 11, 500);
        p->setPen(accent);
        p->drawText(box.adjusted(0, 6, 0, -30), Qt::AlignCenter, label);
        setFont(p, 17, 700);
        p->drawText(box.adjusted(0, 22, 0, -4), Qt::AlignCenter, MeetingTimeTexts::timeValue(m.startTime));

        // Title and badges.
        const int left = box.right() + 12;
        const int right = row.kind == CardKind::ongoing ? joinRect(rect).left() - 8 : card.right() - 36;
        QString title = m.name.value_or(QString());
        if (title.isEmpty())
            title = s.unnamed();
        const CardBadges badges = CardBadges::of(m, page_->myMeetings(), page_->userId());
        QList<QPair<QString, QColor>> marks;
        if (badges.voice)
            marks.append({ QStringLiteral("🎙") + s.text(QStringLiteral("meeting.voiceBadge")), kPink });
        if (badges.webinar)
            marks.append({ s.text(QStringLiteral("meeting.webinarBadge")), kViolet });
        if (badges.live)
            marks.append({ QStringLiteral("● ") + s.text(QStringLiteral("meeting.liveBadge")), kRed });
        if (badges.host)
            marks.append({ s.host(), kBlue });
        setFont(p, 11, 600);
        int badgeWidth = 0;
        for (const auto& mark : marks)
            badgeWidth += p->fontMetrics().horizontalAdvance(mark.first) + 14;
        setFont(p, 15, 600);
        const int titleWidth = std::max(40, right - left - badgeWidth);
        const QString cut = p->fontMetrics().elidedText(title, Qt::ElideRight, titleWidth);
        p->setPen(row.kind == CardKind::ended ? kGrey : kText);
        const QRect titleRect(left, card.top() + 12, titleWidth, 22);
        p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, cut);
        int x = left + p->fontMetrics().horizontalAdvance(cut) + 6;
        setFont(p, 11, 600);
        for (const auto& mark : marks) {
            const int w = p->fontMetrics().horizontalAdvance(mark.first) + 10;
            const QRect chip(x, titleRect.center().y() - 9, w, 18);
            p->setPen(Qt::NoPen);
            p->setBrush(tinted(mark.second, 30));
            p->drawRoundedRect(chip, 9, 9);
            p->setPen(mark.second);
            p->drawText(chip, Qt::AlignCenter, mark.first);
            x += w + 4;
        }

        // Status line and host line.
        const QString status = statusOf(row, s);
        setFont(p, 12, 500);
        p->setPen(accent);
        p->drawText(QRect(left, card.top() + 36, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter, status);
        const QString hostName = m.hostName.value_or(QString()).isEmpty() ? s.unknown() : *m.hostName;
        drawAvatar(p, QRect(left, card.top() + 58, 18, 18), m.hostAvatar, m.hostName.value_or(QString()));
        setFont(p, 12, 400);
        p->setPen(kGrey);
        const QString hostLine = hostName + (m.requirePassword ? QStringLiteral("  🔒") : QString());
        p->drawText(QRect(left + 24, card.top() + 58, right - left - 24, 18), Qt::AlignLeft | Qt::AlignVCenter,
            p->fontMetrics().elidedText(hostLine, Qt::ElideRight, right - left - 24));

        // Participants.
        if (!m.participants.isEmpty()) {
            const ParticipantRow people = ParticipantRow::of(int(m.participants.size()));
            int px = left;
            const int py = card.top() + 84;
            for (int i = 0; i < people.avatars; ++i) {
                drawAvatar(
                    p, QRect(px, py, 22, 22), m.participants[i].avatar, m.participants[i].nickname.value_or(QString()));
                px += 16;
            }
            px += 10;
            setFont(p, 12, 500);
            p->setPen(kGrey);
            QString tail = people.more > 0 ? QStringLiteral("+%1  ").arg(people.more) : QString();
            tail += s.nParticipants(people.total);
            p->drawText(QRect(px, py, right - px, 22), Qt::AlignLeft | Qt::AlignVCenter, tail);
        }

        // The right side.
        if (row.kind == CardKind::ongoing) {
            const QRect join = joinRect(rect);
            const QColor fill = m.isVoiceRoom() ? kPink : kGreen;
            p->setPen(Qt::NoPen);
            p->setBrush(fill);
            p->drawRoundedRect(join, 16, 16);
            setFont(p, 13, 600);
            p->setPen(QColor(palette::white));
            p->drawText(join, Qt::AlignCenter,
                m.isVoiceRoom() ? QStringLiteral("🎙") + s.text(QStringLiteral("meeting.enterVoiceRoom")) : s.join());
        } else {
            setFont(p, 18, 400);
            p->setPen(row.kind == CardKind::ended ? kLightGrey : kGrey);
            p->drawText(QRect(card.right() - 36, card.top(), 28, card.height()), Qt::AlignCenter,
                row.kind == CardKind::ended ? QStringLiteral("✓") : QStringLiteral("›"));
        }
    }

    // A network picture (an http address) cut to a circle over the letter
    // tile of the name ("?" without one).
    void drawAvatar(QPainter* p, const QRect& r, const std::optional<QString>& url, const QString& name) const
    {
        const QString address = url.value_or(QString());
        const bool network = address.startsWith(QLatin1String("http"));
        p->save();
        companions::AvatarPainter::paint(*p, QRectF(r), page_->list(), network ? address : QString(), name,
            network ? QStringLiteral("meeting:") + address : QString(), false, 0);
        p->restore();
    }

    MeetingPage* page_;
};

// Forwards a press held for half a second (or a context-menu request) on a
// row of the list to the page as a long press.
class LongPressFilter : public QObject {
public:
    LongPressFilter(QListView* list, MeetingPage* page)
        : QObject(page)
        , list_(list)
        , page_(page)
    {
        timer_.setCallback([this] {
            if (row_ >= 0) {
                fired_ = true;
                page_->longPress(row_);
            }
            row_ = -1;
        });
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            fired_ = false;
            page_->notePress(static_cast<QMouseEvent*>(event)->position().toPoint());
            row_ = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
            timer_.start(500, false);
            break;
        case QEvent::MouseButtonRelease:
            timer_.stop();
            row_ = -1;
            if (fired_) {
                // The release that ends a long press is no tap.
                fired_ = false;
                return true;
            }
            break;
        case QEvent::MouseMove:
            timer_.stop();
            row_ = -1;
            break;
        case QEvent::ContextMenu:
            timer_.stop();
            page_->longPress(list_->indexAt(static_cast<QContextMenuEvent*>(event)->pos()).row());
            return true;
        default:
            break;
        }
        return false;
    }

private:
    QListView* list_;
    MeetingPage* page_;
    Timer timer_;
    int row_ = -1;
    bool fired_ = false;
};

QPushButton* actionCard(
    const QString& name, const QString& icon, const QColor& accent, QLabel** title, QLabel** sub, QWidget* parent)
{
    auto* card = new QPushButton(parent);
    card->setObjectName(name);
    card->setMinimumHeight(96);
    card->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @white; border: none;"
                                                      " border-radius: 14px; }")));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(2, 10, 2, 10);
    column->setSpacing(4);
    QLabel* iconLabel = textLabel(icon, accent, 24, 400, card);
    iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(iconLabel);
    *title = textLabel({}, kText, 13, 600, card);
    (*title)->setAlignment(Qt::AlignCenter);
    column->addWidget(*title);
    *sub = textLabel({}, kGrey, 11, 400, card);
    (*sub)->setAlignment(Qt::AlignCenter);
    column->addWidget(*sub);
    for (QLabel* label : { iconLabel, *title, *sub })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

} // namespace

MeetingPage::MeetingPage(bool initialMyMeetings, QWidget* parent)
    : QWidget(parent)
    , engine_(shell::EngineRef::current())
    , api_(std::make_shared<voiceroom::MeetingApiService>())
    , myMeetings_(initialMyMeetings)
{
    setObjectName(QStringLiteral("MeetingPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#MeetingPage { background: %1; }").arg(finance::rgba(kPage)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    column->addWidget(buildActionCards());
    column->addWidget(buildFilter());
    model_ = new MeetingListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("meeting.list"));
    list_->setModel(model_);
    list_->setItemDelegate(new MeetingRowDelegate(this));
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(false);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list_->viewport()->installEventFilter(new LongPressFilter(list_, this));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { onRowClicked(index); });
    column->addWidget(list_, 1);
    failedView_
        = detailparts::failedLoadView(QStringLiteral("meeting.loadFailed"), this, [this] { loadMeetings(); }, this);
    column->addWidget(failedView_, 1);
    connect(&companions::AvatarCache::of(this), &companions::AvatarCache::pictureReady, list_->viewport(),
        [viewport = list_->viewport()] { viewport->update(); });
    pull_ = new PullToRefresh(list_, [self = QPointer<MeetingPage>(this)] {
        if (self)
            self->loadMeetings();
    });

    ticker_.setCallback([self = QPointer<MeetingPage>(this)] {
        if (self)
            self->model_->refreshTexts();
    });
    ticker_.start(1000, true);
    reloadTimer_.setCallback([self = QPointer<MeetingPage>(this)] {
        if (self && self->isVisible() && !self->loading_ && !self->refreshing_)
            self->loadMeetings(true);
    });
    reloadTimer_.start(kReloadMs, true);

    if (veneer::EngineContext* engine = engine_.get()) {
        shell::MeetingChannelRouter::setPageHandler(*engine, this,
            [self = QPointer<MeetingPage>(this)](veneer::MethodCall call) -> QCoro::Task<std::optional<QVariant>> {
                if (self && call.method == QLatin1String("meetingDeleted"))
                    self->loadMeetings();
                co_return std::nullopt;
            });
    }
    retranslate();
    rebuild();
    loadUserInfo();
}

MeetingPage::~MeetingPage()
{
    if (veneer::EngineContext* engine = engine_.get())
        shell::MeetingChannelRouter::clearPageHandler(*engine, this);
    api_->dispose();
}

QWidget* MeetingPage::buildAppBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("meeting.appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(52);
    bar->setStyleSheet(palette::sheet(QStringLiteral("#meeting\\.appBar { background: @white;"
                                                     " border-bottom: 1px solid @coolGrey91; }")));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    auto* backButton = new QPushButton(QStringLiteral("‹"), bar);
    backButton->setObjectName(QStringLiteral("meeting.back"));
    refresh_ = new QPushButton(QStringLiteral("⟳"), bar);
    refresh_->setObjectName(QStringLiteral("meeting.refresh"));
    for (QPushButton* b : { backButton, refresh_ }) {
        b->setFlat(true);
        b->setFixedSize(40, 40);
        b->setStyleSheet(
            QStringLiteral("QPushButton { border: none; font-size: 24px; color: %1; }").arg(finance::rgba(kText)));
    }
    title_ = textLabel({}, kText, 17, 700, bar);
    title_->setObjectName(QStringLiteral("meeting.title"));
    title_->setAlignment(Qt::AlignCenter);
    row->addWidget(backButton);
    row->addWidget(title_, 1);
    row->addWidget(refresh_);
    connect(backButton, &QPushButton::clicked, this, [this] { back(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { loadMeetings(); });
    return bar;
}

QWidget* MeetingPage::buildActionCards()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 14, 16, 6);
    row->setSpacing(10);
    const struct {
        const char* name;
        const char* icon;
        QColor accent;
    } cards[]
        = { { "meeting.quick", "⚡", kGreen }, { "meeting.schedule", "📅", kBlue }, { "meeting.join", "➕", kViolet } };
    QList<QPushButton*> buttons;
    for (const auto& c : cards) {
        QLabel* title = nullptr;
        QLabel* sub = nullptr;
        QPushButton* card = actionCard(QLatin1String(c.name), QString::fromUtf8(c.icon), c.accent, &title, &sub, box);
        actionTexts_.append(qMakePair(title, sub));
        row->addWidget(card, 1);
        buttons.append(card);
    }
    quick_ = buttons[0];
    connect(buttons[0], &QPushButton::clicked, this, [this] { startQuickMeeting(); });
    connect(buttons[1], &QPushButton::clicked, this, [this] { scheduleMeeting(); });
    connect(buttons[2], &QPushButton::clicked, this, [this] { joinBySheet(); });
    return box;
}

QWidget* MeetingPage::buildFilter()
{
    filter_ = new QWidget(this);
    auto* row = new QHBoxLayout(filter_);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(0);
    allTab_ = new QPushButton(filter_);
    allTab_->setObjectName(QStringLiteral("meeting.allTab"));
    myTab_ = new QPushButton(filter_);
    myTab_->setObjectName(QStringLiteral("meeting.myTab"));
    for (QPushButton* tab : { allTab_, myTab_ }) {
        tab->setMinimumHeight(38);
        row->addWidget(tab, 1);
    }
    connect(allTab_, &QPushButton::clicked, this, [this] {
        myMeetings_ = false;
        rebuild();
    });
    connect(myTab_, &QPushButton::clicked, this, [this] {
        myMeetings_ = true;
        rebuild();
    });
    return filter_;
}

void MeetingPage::retranslate()
{
    const shell::AppStrings s = shell::S(this);
    title_->setText(s.meetingTitle());
    const QString texts[3][2] = { { s.quickMeeting(), s.quickMeetingSub() },
        { s.scheduleMeeting(), s.scheduleMeetingSub() }, { s.joinMeeting(), s.joinMeetingSub() } };
    for (int i = 0; i < actionTexts_.size() && i < 3; ++i) {
        actionTexts_[i].first->setText(texts[i][0]);
        actionTexts_[i].second->setText(texts[i][1]);
    }
    allTab_->setText(s.allMeetings());
    myTab_->setText(s.myMeetings());
    list_ ? list_->viewport()->update() : void();
}

void MeetingPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void MeetingPage::rebuild()
{
    setProperty("endedExpanded", endedExpanded_);
    model_->setRows(MeetingRows::build(sections_, myMeetings_, userId_, endedExpanded_, loading_));
    filter_->setVisible(listed_);
    list_->setVisible(!loadFailed_);
    failedView_->setVisible(loadFailed_);
    for (QPushButton* tab : { allTab_, myTab_ }) {
        const bool on = (tab == myTab_) == myMeetings_;
        tab->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 10px; font-size: 14px;"
                                          " font-weight: 600; background: %1; color: %2; }")
                .arg(finance::rgba(on ? kBlue : QColor(palette::coolGrey91)),
                    finance::rgba(on ? QColor(palette::white) : kGrey)));
    }
    refresh_->setText(refreshing_ ? QStringLiteral("…") : QStringLiteral("⟳"));
}

void MeetingPage::showSnackBar(const QString& text)
{
    kit::showToast(this, text);
}

QRect MeetingPage::joinButtonRect(int row) const
{
    return MeetingRowDelegate::joinRect(list_->visualRect(model_->index(row)));
}

void MeetingPage::onRowClicked(const QModelIndex& index)
{
    const MeetingRow* row = model_->row(index.row());
    if (!row)
        return;
    if (row->type == MeetingRow::Type::endedHeader) {
        endedExpanded_ = !endedExpanded_;
        rebuild();
        return;
    }
    if (row->type != MeetingRow::Type::card)
        return;
    const MeetingInfo meeting = row->meeting;
    if (row->kind == CardKind::ongoing && joinButtonRect(index.row()).contains(pressAt_)) {
        if (MeetingJoin::routeForJoinButton(meeting) == MeetingJoin::Route::voiceRoom)
            openVoiceRoom(meeting);
        else
            showPreJoinDialog(meeting, MeetingFilter::isHost(meeting, userId_));
        return;
    }
    openMeetingDetail(meeting);
}

void MeetingPage::longPress(int index)
{
    const MeetingRow* row = model_->row(index);
    if (!row || row->type != MeetingRow::Type::card || !MeetingFilter::isHost(row->meeting, userId_))
        return;
    showMeetingActions(row->meeting);
}

void MeetingPage::back()
{
    if (kit::CustomPop::routeCanPop(this)) {
        kit::CustomPop::pop(this);
        return;
    }
    callMeetingHost(engine_, QStringLiteral("close"));
}

QString MeetingPage::reportedName() const
{
    return nickname_.isEmpty() ? shell::S(this).userFallbackName(userId_) : nickname_;
}

QCoro::Task<void> MeetingPage::loadUserInfo()
{
    QPointer<MeetingPage> self(this);
    const veneer::MethodResponse answer = co_await callMeetingHost(engine_, QStringLiteral("getUserInfo"));
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        Log::warn(QStringLiteral("【Meeting】获取用户信息失败: ") + shellapi::describeFailure(answer));
        // The lists still come, but none of them can be told as the user's own.
        self->showSnackBar(shell::S(self).userInfoFailed());
    } else if (!answer.value.isNull()) {
        const QVariantMap info = answer.value.toMap();
        const auto text = [&](const char* key) {
            const QVariant v = info.value(QLatin1String(key));
            return v.isNull() ? QString() : v.toString();
        };
        self->userId_ = text("uid");
        self->nickname_ = text("nickname");
        self->avatar_ = text("avatar");
    }
    self->loadMeetings();
}

QCoro::Task<void> MeetingPage::loadMeetings(bool quietly)
{
    QPointer<MeetingPage> self(this);
    if (!loading_ && !quietly) {
        refreshing_ = true;
        rebuild();
    }
    const std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    const std::optional<QList<MeetingInfo>> meetings = co_await api->fetchMeetings(userId_);
    if (!self)
        co_return;
    if (meetings) {
        self->sections_ = MeetingSections::fromList(*meetings, Clock::current().nowMs());
        self->listed_ = true;
    } else if (self->listed_ && !quietly) {
        // The lists shown stay: they are older, not wrong.
        self->showSnackBar(shell::S(self).loadFailed());
    }
    self->loadFailed_ = !self->listed_;
    self->loading_ = false;
    self->refreshing_ = false;
    self->rebuild();
}

QCoro::Task<void> MeetingPage::startQuickMeeting()
{
    QPointer<MeetingPage> self(this);
    const shell::AppStrings s = shell::S(this);
    if (userId_.isEmpty()) {
        showSnackBar(s.userInfoFailed());
        co_return;
    }
    // Each request makes a meeting of its own: the card waits for the answer.
    quick_->setEnabled(false);
    showSnackBar(s.creatingMeeting());
    const std::shared_ptr<voiceroom::MeetingApiService> api = api_;
    const std::optional<MeetingInfo> made = co_await api->quickCreateMeeting(avatar_, userId_, reportedName());
    if (!self)
        co_return;
    self->quick_->setEnabled(true);
    if (!made) {
        self->showSnackBar(s.createMeetingFailed());
        co_return;
    }
    co_await self->showPreJoinDialog(*made, true);
}

QCoro::Task<void> MeetingPage::scheduleMeeting()
{
    QPointer<MeetingPage> self(this);
    const shell::EngineRef engine = engine_;
    const FriendsLoader friends = [engine]() -> QCoro::Task<std::optional<QList<InviteeFriend>>> {
        const veneer::MethodResponse answer = co_await callMeetingHost(engine, QStringLiteral("getFriends"));
        if (!answer.isSuccess()) {
            Log::warn(QStringLiteral("【会议邀请】加载好友列表失败: ") + shellapi::describeFailure(answer));
            co_return std::nullopt;
        }
        co_return MeetingCreate::friendsFrom(answer.value);
    };
    // A form the server did not take comes back in the sheet, so that nothing typed is lost.
    std::optional<ScheduleForm> refused;
    for (;;) {
        const std::optional<ScheduleForm> form = co_await showCreateMeetingSheet(self, friends, refused);
        if (!self || !form)
            co_return;
        const shell::AppStrings s = shell::S(self);
        self->showSnackBar(s.creatingMeeting());
        const std::shared_ptr<voiceroom::MeetingApiService> api = self->api_;
        const std::optional<MeetingInfo> made = co_await api->createMeeting(
            MeetingCreate::request(*form, self->userId_, self->reportedName(), self->avatar_));
        if (!self)
            co_return;
        if (made)
            break;
        self->showSnackBar(s.createMeetingFailed());
        refused = *form;
    }
    const shell::AppStrings s = shell::S(self);
    self->showSnackBar(s.meetingCreated());
    self->loadMeetings();
}

QCoro::Task<void> MeetingPage::joinBySheet()
{
    QPointer<MeetingPage> self(this);
    const QVariant typed = co_await showJoinMeetingSheet(this);
    if (!self || !typed.isValid())
        co_return;
    co_await self->joinMeetingById(typed.toString());
}

QCoro::Task<bool> MeetingPage::ensureNoFloatingVoiceRoom()
{
    QPointer<MeetingPage> self(this);
    const bool active = co_await isVoiceRoomActive(engine_);
    if (!self)
        co_return false;
    if (active) {
        self->showSnackBar(shell::S(self).text(QStringLiteral("meeting.voiceRoomMinimised")));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> MeetingPage::joinMeetingById(QString typed)
{
    QPointer<MeetingPage> self(this);
    if (!co_await ensureNoFloatingVoiceRoom() || !self)
        co_return;
    const QString id = MeetingJoin::normalizeMeetingInput(typed);
    if (id.isEmpty()) {
        self->showSnackBar(shell::S(self).pleaseEnterMeetingId());
        co_return;
    }
    kit::Progress::show(self);
    const std::shared_ptr<voiceroom::MeetingApiService> api = self->api_;
    const voiceroom::MeetingFetchResult found = co_await api->fetchMeetingDetail(id);
    if (!self)
        co_return;
    kit::Progress::hide(self);
    const shell::AppStrings s = shell::S(self);
    if (found.networkError) {
        self->showSnackBar(s.networkError());
        co_return;
    }
    if (!found.data) {
        self->showSnackBar(s.meetingNotFound());
        co_return;
    }
    if (MeetingJoin::routeForTypedId(*found.data) == MeetingJoin::Route::voiceRoom)
        co_await self->openVoiceRoom(*found.data);
    else
        co_await self->openMeetingDetail(*found.data);
}

QCoro::Task<void> MeetingPage::showPreJoinDialog(MeetingInfo meeting, bool isHost)
{
    QPointer<MeetingPage> self(this);
    std::optional<QString> password;
    if (meeting.requirePassword) {
        const std::shared_ptr<voiceroom::MeetingApiService> api = api_;
        const QString meetingId = meeting.meetingId.value_or(QString());
        const QString user = userId_;
        const QVariant accepted = co_await showPasswordDialog(
            this, [api, meetingId, user](QString typed) { return api->checkMeetingPassword(meetingId, user, typed); });
        if (!self || !accepted.isValid())
            co_return;
        password = accepted.toString();
    }
    const QVariant media = co_await showMediaSettingsSheet(self, meeting.name.value_or(QString()));
    if (!self || !media.isValid())
        co_return;
    const QVariantMap choice = media.toMap();
    co_await self->launchConferaMeeting(meeting, choice.value(QStringLiteral("camera")).toBool(),
        choice.value(QStringLiteral("microphone")).toBool(), isHost, password);
}

QCoro::Task<void> MeetingPage::launchConferaMeeting(
    MeetingInfo meeting, bool camera, bool microphone, bool isHost, std::optional<QString> password)
{
    QPointer<MeetingPage> self(this);
    if (!co_await ensureNoFloatingVoiceRoom() || !self)
        co_return;
    const QString roomId = meeting.roomId.value_or(QString());
    if (!roomId.isEmpty()) {
        const std::shared_ptr<voiceroom::MeetingApiService> api = self->api_;
        co_await api->joinMeeting(self->avatar_, self->reportedName(), roomId, self->userId_, password);
        if (!self)
            co_return;
    }
    const veneer::MethodResponse answer = co_await callMeetingHost(self->engine_, QStringLiteral("launchMeeting"),
        MeetingJoin::launchArguments(meeting, camera, microphone, isHost));
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        Log::warn(QStringLiteral("【Meeting】启动会议失败: ") + shellapi::describeFailure(answer));
        self->showSnackBar(shell::S(self).launchMeetingFailed());
    }
    self->loadMeetings();
}

QCoro::Task<void> MeetingPage::openVoiceRoom(MeetingInfo meeting)
{
    QPointer<MeetingPage> self(this);
    if (!co_await ensureNoFloatingVoiceRoom() || !self)
        co_return;
    const QString reportId = MeetingJoin::voiceRoomReportId(meeting);
    if (!reportId.isEmpty()) {
        // Best effort, not awaited: the room opens whatever the report gives.
        [](std::shared_ptr<voiceroom::MeetingApiService> api, QString avatar, QString name, QString room,
            QString user) -> QCoro::Task<void> {
            if (!co_await api->joinMeeting(avatar, name, room, user))
                Log::warn(QStringLiteral("【MeetingPage/VoiceRoom】joinMeeting 上报失败: ") + room);
        }(self->api_, self->avatar_, self->reportedName(), reportId, self->userId_);
    }
    const veneer::MethodResponse answer = co_await callMeetingHost(self->engine_, QStringLiteral("openVoiceRoom"),
        MeetingJoin::voiceRoomArguments(meeting, self->userId_, self->nickname_, self->avatar_));
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        Log::warn(QStringLiteral("【MeetingPage】打开语音房失败: ") + shellapi::describeFailure(answer));
        self->showSnackBar(shell::S(self).text(QStringLiteral("openVoiceRoomFailed")));
    }
    self->loadMeetings();
}

QCoro::Task<void> MeetingPage::openMeetingDetail(MeetingInfo meeting)
{
    QPointer<MeetingPage> self(this);
    const bool deleted = co_await meeting::openMeetingDetail(this, meeting);
    // The list is shown again as the server has it now: what happened behind
    // the detail (a live started, people who came and went) shows at once,
    // not at the next quiet reload.
    if (self)
        self->loadMeetings(!deleted);
}

QCoro::Task<void> MeetingPage::showMeetingActions(MeetingInfo meeting)
{
    QPointer<MeetingPage> self(this);
    const shell::AppStrings s = shell::S(this);
    auto* sheet = new MeetingPanel(true, this);
    sheet->setObjectName(QStringLiteral("meetingActions"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(16, 8, 16, 24);
    column->addWidget(dragHandle(sheet), 0, Qt::AlignHCenter);
    const auto row = [&](const QString& name, const QString& text, const QColor& color, const QString& result) {
        auto* button = new QPushButton(text, sheet);
        button->setObjectName(name);
        button->setFlat(true);
        button->setMinimumHeight(52);
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; font-size: 16px; color: %1; text-align: left; }")
                .arg(finance::rgba(color)));
        connect(button, &QPushButton::clicked, sheet, [sheet, result] { kit::CustomPop::pop(sheet, result); });
        column->addWidget(button);
    };
    row(QStringLiteral("meetingActions.view"), s.viewDetail(), kText, QStringLiteral("view"));
    row(QStringLiteral("meetingActions.delete"), s.deleteMeeting(), kRed, QStringLiteral("delete"));
    const QVariant chosen = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), sheet, true, 0);
    if (!self)
        co_return;
    if (chosen.toString() == QLatin1String("view"))
        co_await self->openMeetingDetail(meeting);
    else if (chosen.toString() == QLatin1String("delete"))
        co_await self->confirmDeleteMeeting(meeting);
}

QCoro::Task<void> MeetingPage::confirmDeleteMeeting(MeetingInfo meeting)
{
    QPointer<MeetingPage> self(this);
    const shell::AppStrings s = shell::S(this);
    auto* dialog = new MeetingPanel(false, this);
    dialog->setObjectName(QStringLiteral("deleteDialog"));
    dialog->setFixedWidth(310);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(12);
    QLabel* title = textLabel(s.deleteMeeting(), kText, 17, 700, dialog);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text = textLabel(s.deleteMeetingConfirm(meeting.name.value_or(QString())), kGrey, 14, 400, dialog);
    text->setObjectName(QStringLiteral("deleteDialog.text"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(s.cancel(), dialog);
    cancel->setObjectName(QStringLiteral("deleteDialog.cancel"));
    auto* remove = new QPushButton(s.delete_(), dialog);
    remove->setObjectName(QStringLiteral("deleteDialog.delete"));
    for (QPushButton* b : { cancel, remove }) {
        b->setFlat(true);
        b->setMinimumHeight(40);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 16px; color: %1; }")
                .arg(finance::rgba(b == remove ? kRed : kGrey)));
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog); });
    connect(remove, &QPushButton::clicked, dialog, [dialog] { kit::CustomPop::pop(dialog, true); });
    const QVariant confirmed = co_await kit::presentOverlay(kit::CustomPop::rootNavigator(this), dialog, false, 0);
    if (!self || !confirmed.toBool())
        co_return;
    const QString id = meeting.meetingId.value_or(QString());
    if (id.isEmpty())
        co_return;
    const std::shared_ptr<voiceroom::MeetingApiService> api = self->api_;
    const bool deleted = co_await api->deleteMeeting(id, self->userId_);
    if (!self)
        co_return;
    if (!deleted) {
        self->showSnackBar(s.deleteFailed());
        co_return;
    }
    self->showSnackBar(s.meetingDeleted());
    self->loadMeetings();
}

} // namespace meeting
