#include "chat/MessageCell.h"

#include "chat/ChatIcons.h"
#include "chat/WrappedText.h"
#include "chat/chat_root/ChatMediaItems.h"
#include "chat/face/EmojiUtil.h"
#include "chat/swSystemInfoCollectionViewCell.h"
#include "chat/voice/CVXAudioMediaItem.h"
#include "im/base/BasicTool.h"
#include "ui/HostPalette.h"
#include "ui/ListModel.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVariantAnimation>

namespace {
constexpr double kAvatarGap = 6;
constexpr double kTail = 6;
constexpr double kAvatarRadius = 7;
const QColor kLabelGrey(hostpalette::captionGrey);

QFont smallFont(int px, bool bold = false)
{
    QFont f;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}
} // namespace

MessageCellGeometry MessageCellGeometry::forRow(const MessageLayoutAttributes& a, bool outgoing, double rowWidth)
{
    MessageCellGeometry g;
    const double x0 = MessagesFlowLayout::kSectionInset;
    const double width = rowWidth - 2 * MessagesFlowLayout::kSectionInset;
    double y = 0;
    g.cellTopLabel = QRectF(x0, y, width, a.cellTopLabelHeight);
    y += a.cellTopLabelHeight;
    g.messageBubbleTopLabel = QRectF(x0, y, width, a.messageBubbleTopLabelHeight);
    y += a.messageBubbleTopLabelHeight;
    const QSizeF avatar = outgoing ? a.outgoingAvatarViewSize : a.incomingAvatarViewSize;
    const double bubbleWidth = a.messageBubbleContainerViewWidth();
    const double areaHeight = a.cellNicknameLabelHeight + a.bubbleHeight;
    const double avatarSpace = avatar.isEmpty() ? 0 : avatar.width() + kAvatarGap;
    if (outgoing) {
        if (!avatar.isEmpty())
            g.avatarContainer = QRectF(x0 + width - avatar.width(), y, avatar.width(), avatar.height());
        g.messageBubbleContainer = QRectF(x0 + width - avatarSpace - bubbleWidth, y, bubbleWidth, areaHeight);
    } else {
        if (!avatar.isEmpty())
            g.avatarContainer = QRectF(x0, y, avatar.width(), avatar.height());
        g.messageBubbleContainer = QRectF(x0 + avatarSpace, y, bubbleWidth, areaHeight);
    }
    g.nicknameLabel
        = QRectF(g.messageBubbleContainer.topLeft(), QSizeF(width - avatarSpace, a.cellNicknameLabelHeight));
    g.bubble = g.messageBubbleContainer.adjusted(0, a.cellNicknameLabelHeight, 0, 0);
    y += areaHeight;
    if (a.quoteContainerHeight > 0) {
        y += a.quoteContainerTopGap;
        const double quoteWidth = std::min(width - avatarSpace - 40, std::max(bubbleWidth, 180.0));
        // Under the bubble's body, clear of its tail.
        const double qx = outgoing ? g.messageBubbleContainer.right() - kTail - quoteWidth
                                   : g.messageBubbleContainer.left() + kTail;
        g.quoteContainer = QRectF(qx, y, quoteWidth, a.quoteContainerHeight);
        if (a.quoteIconContainerWidth > 0)
            g.quoteIcon = QRectF(g.quoteContainer.right() - a.quoteIconContainerWidth, y + 3,
                a.quoteIconContainerWidth - 3, a.quoteContainerHeight - 6);
        y += a.quoteContainerHeight;
    } else {
        y += a.quoteContainerTopGap;
    }
    g.cellBottomLabel = QRectF(x0 + (outgoing ? 0 : avatarSpace), y, width - avatarSpace, a.cellBottomLabelHeight);
    return g;
}

MessageCellGeometry MessageCellGeometry::forNotice(const QSizeF& bubble, double cellTopLabelHeight, double rowWidth)
{
    MessageCellGeometry g;
    g.cellTopLabel = QRectF(0, 0, rowWidth, cellTopLabelHeight);
    g.bubble = QRectF((rowWidth - bubble.width()) / 2, cellTopLabelHeight, bubble.width(), bubble.height());
    g.messageBubbleContainer = g.bubble;
    return g;
}

MessageCellGeometry::Hit MessageCellGeometry::hitTest(const QPointF& p) const
{
    if (!avatarContainer.isEmpty() && avatarContainer.contains(p))
        return Hit::Avatar;
    if (messageBubbleContainer.contains(p))
        return Hit::Bubble;
    if (!quoteContainer.isEmpty() && quoteContainer.contains(p))
        return Hit::Quote;
    return Hit::Cell;
}

MessageCellDelegate::MessageCellDelegate(MessageRowSource& source, QObject* parent)
    : CachedSizeDelegate(ListModel::KeyRole, parent)
    , source_(source)
{
    setEstimating(true);
    const MessagesBubbleImageFactory factory;
    outgoing_ = factory.outgoingMessagesBubbleImage();
    incoming_ = factory.incomingMessagesBubbleImage();
}

CVXMessage::Ptr MessageCellDelegate::messageAt(const QModelIndex& index)
{
    return index.data(MessageRole).value<CVXMessage::Ptr>();
}

MessageCellGeometry MessageCellDelegate::geometryFor(const CVXMessage& message, double rowWidth) const
{
    MessagesFlowLayout& layout = source_.flowLayout();
    layout.setListSize(QSizeF(rowWidth, layout.listSize().height()));
    const MessageRowMetrics metrics = source_.metricsFor(message);
    const MessageLayoutAttributes a = layout.attributesFor(message, source_.rowContext().senderId, metrics);
    if (message.isControl())
        return MessageCellGeometry::forNotice(
            QSizeF(a.messageBubbleContainerViewWidth(), a.bubbleHeight), a.cellTopLabelHeight, rowWidth);
    // In multi-select mode the row's parts move right of the check boxes.
    const double inset = source_.rowInsetLeft();
    if (inset <= 0)
        return MessageCellGeometry::forRow(a, message.senderId == source_.rowContext().senderId, rowWidth);
    layout.setListSize(QSizeF(rowWidth - inset, layout.listSize().height()));
    const MessageLayoutAttributes narrow = layout.attributesFor(message, source_.rowContext().senderId, metrics);
    MessageCellGeometry g
        = MessageCellGeometry::forRow(narrow, message.senderId == source_.rowContext().senderId, rowWidth - inset);
    for (QRectF* r : { &g.cellTopLabel, &g.messageBubbleTopLabel, &g.avatarContainer, &g.messageBubbleContainer,
             &g.nicknameLabel, &g.bubble, &g.quoteContainer, &g.quoteIcon, &g.cellBottomLabel })
        if (!r->isEmpty())
            r->translate(inset, 0);
    return g;
}

QSize MessageCellDelegate::rowSize(const QStyleOptionViewItem& option, const QModelIndex& index, bool measured) const
{
    const int width = rowWidth(option);
    const CVXMessage::Ptr message = messageAt(index);
    if (!message)
        return QSize(width, 0);
    MessagesFlowLayout& layout = source_.flowLayout();
    const double inset = message->isControl() ? 0 : source_.rowInsetLeft();
    layout.setListSize(QSizeF(width - inset, layout.listSize().height()));
    const QString& me = source_.rowContext().senderId;
    const MessageRowMetrics metrics = source_.metricsFor(*message);
    // An estimate makes no row record (nor the font it holds): only its height.
    const double height = measured ? layout.sizeForItem(layout.attributesFor(*message, me, metrics)).height()
                                   : layout.estimatedHeightFor(*message, me, metrics);
    return QSize(width, int(height + layout.minimumLineSpacing()));
}

QSize MessageCellDelegate::measure(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return rowSize(option, index, true);
}

std::optional<QSize> MessageCellDelegate::estimate(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return rowSize(option, index, false);
}

void MessageCellDelegate::paintAvatar(QPainter& painter, const QRectF& rect, const CVXMessage& message) const
{
    QPainterPath clip;
    clip.addRoundedRect(rect, kAvatarRadius, kAvatarRadius);
    painter.save();
    painter.setClipPath(clip);
    const QImage image = source_.avatarFor(message);
    if (!image.isNull()) {
        // Aspect fill: the middle of the picture, scaled to cover the box.
        const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.drawImage(target, image);
    } else {
        painter.fillRect(rect, hostpalette::slate81);
        painter.setPen(hostpalette::white);
        painter.setFont(smallFont(int(rect.height() / 2), true));
        const QString initial = message.senderDisplayName.left(1).toUpper();
        painter.drawText(rect, Qt::AlignCenter, initial.isEmpty() ? QStringLiteral("?") : initial);
    }
    painter.restore();
}

void MessageCellDelegate::paintQuoteIcon(
    QPainter& p, const QRectF& rect, const MessageQuoteRow& quote, const CVXMessage& message) const
{
    QPainterPath clip;
    clip.addRoundedRect(rect, 3, 3);
    p.save();
    p.setClipPath(clip);
    const QImage picture = quote.imageUrl.isEmpty() ? QImage() : source_.quoteImageFor(message);
    if (!picture.isNull()) {
        const QSizeF scaled = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(rect.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), picture);
    } else {
        p.drawImage(rect, ChatIcons::image(quote.icon, rect.size().toSize()));
    }
    if (quote.showsPlay) {
        const double side = std::min(rect.width(), rect.height()) * 0.55;
        const QRectF play(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        p.drawImage(play,
            ChatIcons::image(QStringLiteral("chatting_msg_item_quote_shortvideo_play_icon"), play.size().toSize()));
    }
    p.restore();
}

void MessageCellDelegate::paintNotice(QPainter& painter, const QRectF& row, const CVXMessage& message) const
{
    const MessageCellGeometry g = geometryFor(message, row.width());
    painter.save();
    painter.translate(row.topLeft());
    const QString time = MessageRows::timeText(message);
    if (!time.isEmpty()) {
        painter.setPen(kLabelGrey);
        painter.setFont(smallFont(12));
        painter.drawText(g.cellTopLabel, Qt::AlignCenter, time);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (MessageRows::isPeerNotice(message)) {
        // A user's notice: outlined on white, unlike the server's grey box.
        painter.setPen(QPen(hostpalette::slate78, 1, Qt::DashLine));
        painter.setBrush(hostpalette::white);
        painter.drawRoundedRect(g.bubble.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    } else {
        swSystemInfoCollectionViewCell::paintMessageBubbleImageView(painter, g.bubble);
    }
    painter.setPen(hostpalette::slate47B);
    const QRectF text = g.bubble - swSystemInfoCollectionViewCell::textContainerInset();
    painter.setClipRect(text, Qt::IntersectClip);
    WrappedText::forDrawing(swSystemInfoCollectionViewCell::getSwSystemInfoCollectionViewCell_textViewFont(),
        MessagesBubblesSizeCalculator::noticeText(message), text.width())
        .draw(painter, text.topLeft());
    painter.restore();
}

QColor MessageCellDelegate::highlightFlash(
    const QStyleOptionViewItem& option, const QModelIndex& index, CVXMessage& message) const
{
    const QString key = index.data(ListModel::KeyRole).toString();
    if (message.isHighlightOnce()) {
        message.highlightOnce = false;
        QPointer<QWidget> view(const_cast<QWidget*>(option.widget));
        QPointer<const MessageCellDelegate> self(this);
        QVariantAnimation* flash = BasicTool::startHighlightFlash(
            const_cast<MessageCellDelegate*>(this), [self, view, key](const QColor& colour) {
                if (!self)
                    return;
                self->flashes_.insert(key, colour);
                if (auto* list = qobject_cast<QAbstractItemView*>(view.data()))
                    list->viewport()->update();
            });
        connect(flash, &QObject::destroyed, this, [self, key] {
            if (self)
                self->flashes_.remove(key);
        });
    }
    return flashes_.value(key, Qt::transparent);
}

void MessageCellDelegate::paintCheckBox(QPainter& p, const QRectF& row, const MessageCellGeometry& g, int mark) const
{
    Q_UNUSED(row);
    // 22 points, 34 left of the row's parts and 8 below the top of its bubble area.
    const QColor green = hostpalette::chat::tickGreen;
    const QRectF box(source_.rowInsetLeft() - 34, g.messageBubbleContainer.top() + 8, 22, 22);
    const bool ticked = mark == 2;
    p.save();
    p.setPen(QPen(ticked ? green : hostpalette::chat::tickRing, 1.5));
    p.setBrush(ticked ? green : mark == 3 ? hostpalette::chat::tickDisabled : QColor(hostpalette::white));
    p.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    if (ticked) {
        QFont font;
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(hostpalette::white);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("✓"));
    }
    p.restore();
}

QString MessageCellDelegate::rowText(const QModelIndex& index) const
{
    const CVXMessage::Ptr message = messageAt(index);
    if (!message)
        return {};
    if (message->isControl())
        return MessagesBubblesSizeCalculator::noticeText(*message);
    QStringList shown { MessageRows::timeText(*message), MessageRows::nicknameText(*message, source_.rowContext()) };
    if (!message->isMediaMessage())
        shown << MessageRows::bubbleText(*message);
    shown.removeAll(QString());
    return shown.join(QLatin1Char('\n'));
}

QList<DrawnRows::Part> MessageCellDelegate::rowParts(const QRect& rowRect, const QModelIndex& index) const
{
    const CVXMessage::Ptr message = messageAt(index);
    if (!message || message->isControl())
        return {};
    const MessageCellGeometry g = geometryFor(*message, rowRect.width());
    const QPointF at = rowRect.topLeft();
    QList<Part> parts;
    if (!g.avatarContainer.isEmpty())
        parts.append({ QStringLiteral("avatar"), g.avatarContainer.translated(at).toRect() });
    parts.append({ QStringLiteral("bubble"), g.bubble.translated(at).toRect() });
    if (message->isMediaMessage() && !CVXAudioMediaItem::itemFor(*message) && !source_.mediaImageFor(*message).isNull())
        parts.append({ QStringLiteral("picture"), g.bubble.translated(at).toRect() });
    return parts;
}

void MessageCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CVXMessage::Ptr message = messageAt(index);
    if (!message)
        return;
    const QRectF row = option.rect;
    if (!message->isControl()) {
        const QColor flash = highlightFlash(option, index, *message);
        if (flash.alpha() > 0)
            painter->fillRect(row, flash);
    }
    if (message->isControl()) {
        paintNotice(*painter, row, *message);
        return;
    }
    const MessageRowContext& chat = source_.rowContext();
    const bool outgoing = message->senderId == chat.senderId;
    const MessageCellGeometry g = geometryFor(*message, row.width());
    const bool highlighted = option.state & QStyle::State_Selected;
    QPainter& p = *painter;
    p.save();
    p.translate(row.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    if (const int mark = source_.checkBoxMark(*message))
        paintCheckBox(p, row, g, mark);

    const QString time = MessageRows::timeText(*message);
    if (!time.isEmpty()) {
        p.setPen(kLabelGrey);
        p.setFont(smallFont(12, true));
        p.drawText(g.cellTopLabel, Qt::AlignCenter, time);
    }
    if (!g.avatarContainer.isEmpty())
        paintAvatar(p, g.avatarContainer, *message);
    const QString nick = MessageRows::nicknameText(*message, chat);
    if (!nick.isEmpty()) {
        p.setPen(kLabelGrey);
        p.setFont(smallFont(12));
        p.drawText(g.nicknameLabel, Qt::AlignLeft | Qt::AlignVCenter, nick);
    }
    if (const CVXAudioMediaItem* voice = CVXAudioMediaItem::itemFor(*message)) {
        const auto* list = qobject_cast<const QAbstractItemView*>(option.widget);
        voice->paint(p, g.bubble, highlighted, list ? list->viewport() : nullptr);
    } else if (message->isMediaMessage()) {
        const QImage picture = source_.mediaImageFor(*message);
        if (!picture.isNull() && ChatMediaItems::itemOf(*message)) {
            // The item's picture carries its own shape.
            p.drawImage(g.bubble, picture);
        } else {
            QPainterPath clip;
            clip.addRoundedRect(g.bubble, 6, 6);
            p.save();
            p.setClipPath(clip);
            if (picture.isNull())
                p.fillRect(g.bubble, cvx::messageBubbleLightGrayColor());
            else
                p.drawImage(g.bubble, picture);
            p.restore();
        }
    } else {
        (outgoing ? outgoing_ : incoming_).paint(p, g.bubble, highlighted);
        const MessageLayoutAttributes a
            = source_.flowLayout().attributesFor(*message, chat.senderId, source_.metricsFor(*message));
        const QMarginsF in = a.textViewTextContainerInsets;
        // The tail takes its share of the bubble on the sender's side.
        const QRectF text = g.bubble.adjusted(in.left() + 1, in.top() + 1, -in.right() - 1, -in.bottom() - 1);
        const QString body = MessageRows::bubbleText(*message);
        if (EmojiUtil::codePattern().match(body).hasMatch()) {
            // Face codes are drawn as their pictures; the text stays plain.
            QTextDocument document;
            document.setDocumentMargin(0);
            QTextOption wrap = document.defaultTextOption();
            wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            document.setDefaultTextOption(wrap);
            document.setDefaultFont(a.messageBubbleFont);
            document.setPlainText(body);
            EmojiUtil::replaceEmoji(&document, a.messageBubbleFont);
            document.setTextWidth(text.width() + 4);
            p.save();
            p.translate(text.topLeft());
            document.drawContents(&p, QRectF(0, 0, text.width() + 4, text.height() + 4));
            p.restore();
        } else {
            // Broken where the measure broke it: never wider than the width
            // the bubble was measured at, which the box may pass by a pixel.
            MessagesFlowLayout& layout = source_.flowLayout();
            const double width = std::min(
                text.width(), layout.bubbleSizeCalculator().maximumTextWidth(*message, layout, chat.senderId));
            p.setPen(hostpalette::black);
            p.save();
            p.setClipRect(text, Qt::IntersectClip);
            WrappedText::forDrawing(a.messageBubbleFont, body, width).draw(p, text.topLeft());
            p.restore();
        }
    }
    const MessageQuoteRow quote = MessageRows::quoteRow(*message, chat);
    if (quote.shown && !g.quoteContainer.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(hostpalette::coolGrey92);
        p.drawRoundedRect(g.quoteContainer, 4, 4);
        if (!g.quoteIcon.isEmpty())
            paintQuoteIcon(p, g.quoteIcon, quote, *message);
        p.setPen(hostpalette::slate47B);
        p.setFont(smallFont(12));
        const QRectF textBox
            = g.quoteContainer.adjusted(8, 0, -(g.quoteIcon.isEmpty() ? 8 : g.quoteIcon.width() + 8), 0);
        if (quote.showsFaces && EmojiUtil::codePattern().match(quote.text).hasMatch()) {
            // One line with the faces as pictures, cut at the box's end.
            QTextDocument document;
            document.setDocumentMargin(0);
            QTextOption noWrap = document.defaultTextOption();
            noWrap.setWrapMode(QTextOption::NoWrap);
            document.setDefaultTextOption(noWrap);
            document.setDefaultFont(smallFont(12));
            document.setPlainText(quote.text);
            EmojiUtil::replaceEmoji(&document, smallFont(12));
            QTextCharFormat grey;
            grey.setForeground(hostpalette::slate47B);
            QTextCursor all(&document);
            all.select(QTextCursor::Document);
            all.mergeCharFormat(grey);
            const double top = textBox.top() + (textBox.height() - document.size().height()) / 2;
            p.save();
            p.setClipRect(textBox);
            p.translate(textBox.left(), top);
            document.drawContents(&p, QRectF(0, 0, textBox.width(), document.size().height()));
            p.restore();
        } else {
            p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                p.fontMetrics().elidedText(quote.text, Qt::ElideRight, int(textBox.width())));
        }
    }
    const MessageStatusLabel status = MessageRows::statusLabel(*message, chat);
    if (!status.isEmpty()) {
        p.setPen(status.color);
        p.setFont(smallFont(11));
        p.drawText(g.cellBottomLabel, (outgoing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, status.text);
    }
    p.restore();
}

MessageListView::MessageListView(QWidget* parent)
    : QListView(parent)
{
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { measureRowsInSight(); });
}

void MessageListView::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    disconnect(resetWatch_);
    place_.reset();
    if (model)
        resetWatch_ = connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { rememberPlace(); });
}

void MessageListView::doItemsLayout()
{
    QListView::doItemsLayout();
    restorePlace();
    measureRowsInSight();
}

void MessageListView::rememberPlace()
{
    place_.reset();
    const int row = rowAtHeight(0);
    if (row < 0)
        return;
    const QModelIndex index = model()->index(row, 0, rootIndex());
    const QRect rect = visualRect(index);
    if (rect.isValid()) // laid out, so the place is known
        place_ = Place { index.data(ListModel::KeyRole), rect.top(), isAtBottom() };
}

bool MessageListView::isAtBottom() const
{
    const QScrollBar* bar = verticalScrollBar();
    return bar->maximum() > 0 && bar->value() >= bar->maximum();
}

void MessageListView::restorePlace()
{
    const std::optional<Place> place = std::exchange(place_, std::nullopt);
    const auto* rows = qobject_cast<const ListModel*>(model());
    if (!place || !rows)
        return;
    // The measuring that follows sees the kept place.
    QScopedValueRollback<bool> later(measuring_, true);
    if (place->atBottom) {
        scrollToBottom();
        return;
    }
    const int row = rows->rowOfKey(place->key);
    if (row < 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + visualRect(rows->index(row)).top() - place->top);
}

void MessageListView::layOutAtBottom()
{
    {
        // The rows in sight will be the newest ones: measured before the
        // layout, so it runs once, and never those at the old place.
        QScopedValueRollback<bool> later(measuring_, true);
        place_.reset();
        measureNewestRows();
        QListView::doItemsLayout();
        scrollToBottom();
    }
    measureRowsInSight();
}

void MessageListView::measureNewestRows()
{
    auto* sizes = qobject_cast<CachedSizeDelegate*>(itemDelegate());
    if (!sizes || !model())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int wanted = viewport()->height() + kMeasuredMargin;
    int height = 0;
    for (int row = model()->rowCount(rootIndex()) - 1; row >= 0 && height < wanted; --row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        sizes->measureNow(option, index);
        height += sizes->sizeHint(option, index).height();
    }
}

void MessageListView::measureRowsPutAbove(int count, int above)
{
    auto* sizes = qobject_cast<CachedSizeDelegate*>(itemDelegate());
    if (!sizes || !model())
        return;
    std::optional<QStyleOptionViewItem> option;
    const int wanted = kMeasuredMargin - above;
    int height = 0;
    for (int row = std::min(count, model()->rowCount(rootIndex())) - 1; row >= 0 && height < wanted; --row) {
        if (!option)
            initViewItemOption(&option.emplace());
        const QModelIndex index = model()->index(row, 0, rootIndex());
        sizes->measureNow(*option, index);
        height += sizes->sizeHint(*option, index).height();
    }
}

int MessageListView::rowAtHeight(int y) const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return -1;
    const QModelIndex index = indexAt(QPoint(1, y));
    if (index.isValid())
        return index.row();
    // Beyond the rows: above the first, or below the last.
    return y < visualRect(model()->index(0, 0, rootIndex())).top() ? 0 : rows - 1;
}

void MessageListView::measureRowsInSight()
{
    auto* sizes = qobject_cast<CachedSizeDelegate*>(itemDelegate());
    if (measuring_ || !sizes || !model() || model()->rowCount(rootIndex()) == 0)
        return;
    QScopedValueRollback<bool> busy(measuring_, true);
    // Made only when a row needs measuring: most scrolls meet measured rows.
    std::optional<QStyleOptionViewItem> option;
    QScrollBar* bar = verticalScrollBar();
    // Each pass can bring more rows into sight (measured rows shorter than
    // guessed); a few passes settle any list.
    for (int pass = 0; pass < 4; ++pass) {
        const bool atBottom = isAtBottom();
        const QModelIndex anchor = model()->index(rowAtHeight(0), 0, rootIndex());
        const int anchorTop = visualRect(anchor).top();
        const int first = rowAtHeight(-kMeasuredMargin);
        const int last = rowAtHeight(viewport()->height() + kMeasuredMargin);
        bool changed = false;
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            if (!sizes->isEstimated(index))
                continue;
            if (!option)
                initViewItemOption(&option.emplace());
            changed = sizes->measureNow(*option, index) || changed;
        }
        if (!changed)
            return;
        QListView::doItemsLayout();
        if (atBottom)
            scrollToBottom();
        else
            bar->setValue(bar->value() + visualRect(anchor).top() - anchorTop);
    }
}
