#include "VoiceRoomListeners.h"

#include "VoiceRoomGiftSending.h"
#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "VoiceRoomSheet.h"
#include "companions/Avatar.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

constexpr int kRowHeight = 58;
constexpr int kNearEnd = 80;

QString text(const char* key)
{
    return shell::S().text(QLatin1String("voiceroom.b.") + QLatin1String(key));
}

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

void drawTag(QPainter& p, QPointF at, const QString& tag, QColor colour)
{
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QRectF box(at.x(), at.y() - 8, fm.horizontalAdvance(tag) + 8, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(colour, 0.25));
    p.drawRoundedRect(box, 4, 4);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, tag);
}

void drawRankBadge(QPainter& p, QRectF r, int rank)
{
    static const QColor fills[]
        = { palette::voiceRoomB::rank1, palette::voiceRoomB::rank2, palette::voiceRoomB::rank3 };
    p.setPen(Qt::NoPen);
    if (rank <= 3) {
        p.setBrush(alpha(fills[rank - 1], 0.45));
        p.drawEllipse(r.adjusted(-2, -1, 2, 3));
        p.setBrush(fills[rank - 1]);
        p.drawEllipse(r);
        p.setPen(palette::white);
        QFont f = p.font();
        f.setPixelSize(13);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("🏆"));
        return;
    }
    p.setBrush(palette::voiceRoomB::rankOther);
    p.drawEllipse(r);
    p.setPen(palette::voiceRoomB::rankText);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QString::number(rank));
}

} // namespace

QList<ListenerRow> listenerRows(const QList<ListenerInfo>& listeners, const QString& hostId)
{
    QList<ListenerRow> rows;
    for (const ListenerInfo& l : listeners)
        rows.append({ l.userId, l.nickname, l.avatar, 0, !l.userId.isEmpty() && l.userId == hostId });
    return rows;
}

QList<ListenerRow> rankingRows(const QList<GiftRanking>& ranking)
{
    QList<ListenerRow> rows;
    for (const GiftRanking& g : ranking)
        rows.append({ g.userId, g.nickname, g.avatar, g.coins, g.isHost });
    return rows;
}

VoiceRoomListenerModel::VoiceRoomListenerModel(QString myId, bool showCoins, QColor accent, QObject* parent)
    : QAbstractListModel(parent)
    , myId_(std::move(myId))
    , showCoins_(showCoins)
    , accent_(accent)
{
}

void VoiceRoomListenerModel::setRows(const QList<ListenerRow>& rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

void VoiceRoomListenerModel::showMore()
{
    if (shown_ >= rows_.size())
        return;
    beginResetModel();
    shown_ = std::min<int>(shown_ + kPage, int(rows_.size()));
    endResetModel();
}

int VoiceRoomListenerModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const int visible = std::min<int>(shown_, int(rows_.size()));
    return visible + (hasSpinner() ? 1 : 0);
}

QVariant VoiceRoomListenerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (index.row() >= std::min<int>(shown_, int(rows_.size())))
        return {};
    return rows_[index.row()].displayName();
}

void VoiceRoomListenerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const VoiceRoomListenerModel*>(index.model());
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (index.row() >= model->shown() || index.row() >= model->total()) {
        // The spinner row: more rows come as the reader goes on.
        p->setPen(QPen(palette::voiceRoomB::pink, 2.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(r.center().x() - 9, r.center().y() - 9, 18, 18);
        p->drawArc(arc, 90 * 16, 270 * 16);
        p->restore();
        return;
    }
    const ListenerRow& row = model->row(index.row());
    const int rank = index.row() + 1;
    drawRankBadge(*p, QRectF(r.left() + 16, r.center().y() - 13, 26, 26), rank);
    const QRectF avatar(r.left() + 52, r.center().y() - 21, 42, 42);
    paintRoomAvatar(*p, avatar, option.widget, row.avatar.trimmed(), row.displayName(),
        row.userId.isEmpty() ? QString() : companions::userAvatarCacheKey(row.userId));

    // The coin chip at the end.
    int right = r.right() - 16;
    if (model->showCoins()) {
        QFont cf = option.font;
        cf.setPixelSize(12);
        cf.setBold(true);
        p->setFont(cf);
        const QFontMetrics cfm(cf);
        const QString amount = formatRankingCoins(row.coins);
        if (row.coins < 1) {
            p->setPen(palette::voiceRoomB::dimText);
            const int w = cfm.horizontalAdvance(amount);
            p->drawText(QRect(right - w, r.top(), w, r.height()), Qt::AlignVCenter, amount);
            right -= w + 10;
        } else {
            const int w = cfm.horizontalAdvance(amount) + 30;
            const QRectF chip(right - w, r.center().y() - 12, w, 24);
            p->setPen(Qt::NoPen);
            p->setBrush(alpha(model->accent(), 0.16));
            p->drawRoundedRect(chip, 12, 12);
            p->setPen(model->accent());
            p->drawText(chip.adjusted(22, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, amount);
            QFont icon = cf;
            icon.setPixelSize(11);
            p->setFont(icon);
            p->drawText(QRectF(chip.left() + 6, chip.top(), 16, chip.height()), Qt::AlignCenter,
                model->accent() == QColor(palette::voiceRoomB::pink) ? QStringLiteral("🤲") : QStringLiteral("🎁"));
            right -= w + 10;
        }
    }

    // The name, then its tags.
    QFont nf = option.font;
    nf.setPixelSize(15);
    p->setFont(nf);
    const QFontMetrics nfm(nf);
    const bool me = !row.userId.isEmpty() && row.userId == model->myId();
    const int tagsWidth = (me ? 26 : 0) + (row.isHost ? 36 : 0);
    const int left = int(avatar.right()) + 12;
    const QString name = nfm.elidedText(row.displayName(), Qt::ElideRight, std::max(20, right - left - tagsWidth));
    p->setPen(palette::white);
    p->drawText(QRect(left, r.top(), right - left, r.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    qreal x = left + nfm.horizontalAdvance(name) + 6;
    if (me) {
        drawTag(*p, QPointF(x, r.center().y()), text("meTag"), palette::voiceRoomB::blue);
        x += 26;
    }
    if (row.isHost)
        drawTag(*p, QPointF(x, r.center().y()), text("hostTag"), palette::voiceRoomB::pink);
    p->restore();
}

QSize VoiceRoomListenerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

VoiceRoomListenerSheet::VoiceRoomListenerSheet(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
    , stack_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("voiceRoomListeners.sheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomListeners\\.sheet { background: @voiceRoomB.sheet; border-top-left-radius: 18px; "
                       "border-top-right-radius: 18px; }")));
    const QString myId = page ? page->_myId() : QString();
    const QString hostId = page && page->_snapshot ? page->_snapshot->hostId : QString();
    const QList<ListenerInfo> listeners = page && page->_snapshot ? page->_snapshot->listeners : QList<ListenerInfo>();
    const qint64 count = page && page->_snapshot ? page->_snapshot->listenerCount : 0;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto* handle = new QWidget(this);
    handle->setFixedSize(36, 4);
    handle->setStyleSheet(palette::sheet(QStringLiteral("background: @whiteAlpha24; border-radius: 2px;")));
    column->addWidget(handle, 0, Qt::AlignHCenter);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(16, 0, 12, 0);
    auto* heading = new QLabel(QStringLiteral("🏆 ") + text("listenersTitle"), this);
    heading->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 16px; font-weight: bold;")));
    title->addWidget(heading);
    title->addStretch(1);
    title->addWidget(voiceRoomSheetCloseButton(this, QStringLiteral("voiceRoomListeners.close")));
    column->addLayout(title);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 0);
    const QString labels[] = { text("onlineTab").arg(count), text("sentTab"), text("receivedTab") };
    const QString emptyTexts[] = { text("noListeners"), text("noneSent"), text("noneReceived") };
    const QColor accents[] = { palette::white, palette::voiceRoomB::pink, palette::voiceRoomB::coinGold };
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QPushButton(labels[i], this);
        tab->setObjectName(QStringLiteral("voiceRoomListeners.tab%1").arg(i));
        connect(tab, &QPushButton::clicked, this, [this, i] { selectTab(i); });
        tabRow->addWidget(tab);
        tabs_.append(tab);

        auto* model = new VoiceRoomListenerModel(myId, i > 0, accents[i], this);
        auto* list = new QListView;
        list->setObjectName(QStringLiteral("voiceRoomListeners.list%1").arg(i));
        list->setModel(model);
        list->setItemDelegate(new VoiceRoomListenerDelegate(list));
        repaintOnAvatars(list->viewport());
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Rows fit the sheet's width; the list scrolls by touch, without bars.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, model, [list, model](int value) {
            if (list->verticalScrollBar()->maximum() - value <= kNearEnd)
                model->showMore();
        });
        auto* empty = new QLabel(emptyTexts[i]);
        empty->setObjectName(QStringLiteral("voiceRoomListeners.empty%1").arg(i));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(palette::sheet(QStringLiteral("color: @whiteAlpha50; font-size: 13px;")));
        auto* pageWidget = new QWidget;
        auto* pageLayout = new QVBoxLayout(pageWidget);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(list);
        pageLayout->addWidget(empty);
        stack_->addWidget(pageWidget);
        models_.append(model);
        lists_.append(list);
        empties_.append(empty);
    }
    column->addLayout(tabRow);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(palette::sheet(QStringLiteral("background: @whiteAlpha11;")));
    column->addWidget(divider);
    column->addWidget(stack_, 1);

    // The listeners as they were at opening; the rankings follow the room.
    models_[0]->setRows(listenerRows(listeners, hostId));
    if (page) {
        models_[1]->setRows(rankingRows(page->_sentRanking.value()));
        models_[2]->setRows(rankingRows(page->_receivedRanking.value()));
        page->_sentRanking.addListener([self = QPointer(this)](const QList<GiftRanking>& rows) {
            if (self) {
                self->models_[1]->setRows(rankingRows(rows));
                self->refreshEmpty();
            }
        });
        page->_receivedRanking.addListener([self = QPointer(this)](const QList<GiftRanking>& rows) {
            if (self) {
                self->models_[2]->setRows(rankingRows(rows));
                self->refreshEmpty();
            }
        });
    }
    refreshEmpty();
    selectTab(0);
}

QSize VoiceRoomListenerSheet::sizeHint() const
{
    // Opens at 60% of the screen.
    const int screen = parentWidget() ? parentWidget()->height() : 844;
    return QSize(390, int(screen * 0.6));
}

void VoiceRoomListenerSheet::refreshEmpty()
{
    for (int i = 0; i < models_.size(); ++i) {
        const bool none = models_[i]->total() == 0;
        lists_[i]->setVisible(!none);
        empties_[i]->setVisible(none);
    }
}

void VoiceRoomListenerSheet::selectTab(int tab)
{
    stack_->setCurrentIndex(tab);
    for (int i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setStyleSheet(palette::sheet(i == tab
                ? QStringLiteral("QPushButton { color: @white; font-weight: bold; border: none; border-bottom: 2px "
                                 "solid @voiceRoomB.pink; padding: 8px 4px; font-size: 14px; }")
                : QStringLiteral("QPushButton { color: @whiteAlpha50; border: none; padding: 8px 4px 10px 4px; "
                                 "font-size: 14px; }")));
}

void openVoiceRoomListeners(VoiceRoomPageState* page, QWidget* context)
{
    if (!page)
        return;
    auto* sheet = new VoiceRoomListenerSheet(page);
    sheet->setMinimumHeight(int((context && context->window() ? context->window()->height() : 844) * 0.6));
    showVoiceRoomSheet(context, sheet);
}

} // namespace voiceroom
