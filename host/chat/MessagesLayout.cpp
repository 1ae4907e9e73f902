#include "chat/MessagesLayout.h"

#include "chat/MessageRows.h"
#include "chat/WrappedText.h"
#include "chat/swSystemInfoCollectionViewCell.h"
#include "im/store/RevokedMeta.h"
#include "ui/CachedSizeDelegate.h"

#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <deque>

Q_LOGGING_CATEGORY(lcChatLayout, "tolvana.chat.layout")

namespace {
constexpr int kSystemNotice = 90;
constexpr int kRevokeNotice = 91;

// Shaping wrapped text (emoji above all) is the dearest step of laying out a
// row, and its result depends only on the font, the width and the text. Boxes
// are kept across layouts and screens, so a chat opened again, a page read
// again or a text sent twice is not shaped again. Main thread only, as the
// layout is; thread-local so a second thread could never share it.
// Boxes are grouped by font and width, so a look-up hashes the text itself
// (shared, not copied); the few groups a screen uses are kept, the oldest
// dropped first.
constexpr int kShapedBoxes = 4000;
constexpr int kShapedGroups = 8;

struct ShapedGroup {
    QFont font;
    double width = 0;
    QCache<QString, QRectF> boxes { kShapedBoxes };
};

thread_local std::deque<ShapedGroup> shapedGroups;
thread_local int shapedCount = 0;

QCache<QString, QRectF>& shapedBoxesFor(const QFont& font, double width)
{
    for (ShapedGroup& group : shapedGroups)
        if (group.width == width && group.font == font)
            return group.boxes;
    if (shapedGroups.size() >= kShapedGroups)
        shapedGroups.pop_front();
    ShapedGroup& group = shapedGroups.emplace_back();
    group.font = font;
    group.width = width;
    return group.boxes;
}

QRectF measure(const QFont& font, const QString& text, double width)
{
    width = std::max(1.0, width);
    QCache<QString, QRectF>& boxes = shapedBoxesFor(font, width);
    if (const QRectF* box = boxes.object(text))
        return *box;
    ++shapedCount;
    const QSizeF box = WrappedText(font, text, width).size();
    const QRectF whole(0, 0, std::ceil(box.width()), std::ceil(box.height()));
    boxes.insert(text, new QRectF(whole));
    return whole;
}

// A face code such as "[/smile]" at i: its length, or 0.
int faceCodeAt(const QString& text, qsizetype i)
{
    if (text.at(i) != u'[' || i + 3 >= text.size() || text.at(i + 1) != u'/')
        return 0;
    qsizetype end = i + 2;
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_'))
        ++end;
    return end > i + 2 && end < text.size() && text.at(end) == u']' ? int(end - i + 1) : 0;
}

} // namespace

double roundUpToWhole(double value)
{
    return double(std::ceil(float(value)));
}

void MessageLayoutAttributes::setMessageBubbleContainerViewWidth(double width)
{
    if (width <= 0) {
        qCWarning(lcChatLayout) << "bubble container width" << width << "replaced by 320";
        width = 320;
    }
    containerWidth_ = roundUpToWhole(width);
}

void MessageLayoutAttributes::roundUp()
{
    for (double* v :
        { &cellTopLabelHeight, &messageBubbleTopLabelHeight, &cellNicknameLabelHeight, &cellBottomLabelHeight,
            &quoteContainerTopGap, &quoteContainerHeight, &quoteIconContainerWidth, &bubbleHeight })
        *v = roundUpToWhole(*v);
    incomingAvatarViewSize
        = { roundUpToWhole(incomingAvatarViewSize.width()), roundUpToWhole(incomingAvatarViewSize.height()) };
    outgoingAvatarViewSize
        = { roundUpToWhole(outgoingAvatarViewSize.width()), roundUpToWhole(outgoingAvatarViewSize.height()) };
}

MessagesBubblesSizeCalculator::MessagesBubblesSizeCalculator(
    int cacheLimit, unsigned minimumBubbleWidth, bool usesFixedWidthBubbles)
    : cache_(cacheLimit)
    , minimumBubbleWidth_(minimumBubbleWidth)
    , usesFixedWidthBubbles_(usesFixedWidthBubbles)
{
}

size_t qHash(const BubbleKey& key, size_t seed) noexcept
{
    // Looked up for every row of every layout.
    return qHashMulti(quickTextHash(key.fingerprint, seed), key.type, key.contentHash);
}

BubbleKey MessagesBubblesSizeCalculator::keyOf(const CVXMessage& message)
{
    if (!message.fingerPrintOfProtocal.isEmpty())
        return BubbleKey { message.fingerPrintOfProtocal, message.msgType, 0 };
    return BubbleKey { {}, 0, quint64(message.messageHash()) };
}

MessagesBubblesSizeCalculator::LetterWidths MessagesBubblesSizeCalculator::letterWidthsOf(const QFont& font)
{
    // Measuring the wide letter looks up a fallback font and shapes it: done
    // once per font, not each time a chat opens (main thread, as the layout).
    thread_local std::deque<std::pair<QFont, LetterWidths>> known;
    for (const auto& [measured, widths] : known)
        if (measured == font)
            return widths;
    if (known.size() >= kShapedGroups)
        known.pop_front();
    const QFontMetricsF metrics(font);
    LetterWidths widths;
    widths.narrow = metrics.averageCharWidth();
    // text-check: allow (a wide glyph measured for the text width, never shown)
    widths.wide = std::max(metrics.horizontalAdvance(QStringLiteral("中")), double(font.pixelSize()));
    widths.line = metrics.lineSpacing();
    known.emplace_back(font, widths);
    return widths;
}

// Every face code counts as two letters, as the measure counts the known ones.
QSizeF MessagesBubblesSizeCalculator::guess(const LetterWidths& letters, const QString& text, double width)
{
    width = std::max(1.0, width);
    double widest = 0;
    double line = 0;
    int lines = 1;
    const auto add = [&](double advance) {
        if (line > 0 && line + advance > width) {
            widest = width;
            line = 0;
            ++lines;
        }
        line += advance;
    };
    // Every row out of sight passes through here: one test per letter in the
    // usual case, the rarer kinds (line breaks, face codes, pairs) after it.
    const QChar* const letter = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = letter[i].unicode();
        double advance = letters.narrow;
        if (c >= 0x1100) {
            if (QChar::isLowSurrogate(c))
                continue;
            advance = letters.wide;
        } else if (c == u'\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        } else if (c == u'[') {
            if (const int code = faceCodeAt(text, i)) {
                add(letters.narrow);
                add(letters.narrow);
                i += code - 1;
                continue;
            }
        }
        add(advance);
    }
    widest = std::min(std::max(widest, line), width);
    return QSizeF(std::ceil(widest), std::ceil(lines * letters.line));
}
void MessagesBubblesSizeCalculator::prepareForResettingLayout()
{
    cache_.clear();
    bubbleLetters_.reset();
}

int MessagesBubblesSizeCalculator::shapedTextCount()
{
    return shapedCount;
}

void MessagesBubblesSizeCalculator::forgetShapedText()
{
    shapedGroups.clear();
    WrappedText::forgetPictures();
}

QFont MessagesBubblesSizeCalculator::noticeFont()
{
    return swSystemInfoCollectionViewCell::getSwSystemInfoCollectionViewCell_textViewFont();
}

QString MessagesBubblesSizeCalculator::noticeText(const CVXMessage& message)
{
    if (message.msgType == kRevokeNotice)
        return CVXMessage::getMessageContentPreviewForRevoked(RevokedMeta::fromJSON(message.text));
    const QString& text = message.text;
    const QString shown
        // text-check: allow (matches the server's red-packet notice body)
        = text.contains(QStringLiteral("领取了")) && text.contains(QStringLiteral("红包")) && text.contains(u'|')
        ? text.section(u'|', 0, 0)
        : text;
    return MessageRows::isPeerNotice(message) ? MessageRows::peerNoticeText(message, shown) : shown;
}

QString MessagesBubblesSizeCalculator::textForMeasuring(const QString& text) const
{
    if (text.isEmpty() || !faces_ || !text.contains(u"[/"))
        return text;
    // The face codes ("[/" letters, digits or "_" "]") found in one pass, as
    // a pattern would find them, without a pattern's match objects per code.
    // Every occurrence of a known code counts, in any case, as a known code's
    // every spelling does: codes never overlap, so each occurrence is one the
    // pass meets.
    struct Code {
        qsizetype at;
        int length;
    };
    QVarLengthArray<Code, 8> codes;
    QVarLengthArray<QStringView, 8> known;
    const auto isKnown = [&](QStringView code) {
        return std::any_of(
            known.cbegin(), known.cend(), [&](QStringView k) { return k.compare(code, Qt::CaseInsensitive) == 0; });
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const int length = faceCodeAt(text, i)) {
            const QStringView code = QStringView(text).mid(i, length);
            codes.append({ i, length });
            if (!isKnown(code) && faces_(code.toString()))
                known.append(code);
            i += length - 1;
        }
    }
    if (known.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const Code& c : codes) {
        if (!isKnown(QStringView(text).mid(c.at, c.length)))
            continue;
        out += QStringView(text).mid(from, c.at - from);
        out += QLatin1String("2b");
        from = c.at + c.length;
    }
    out += QStringView(text).mid(from);
    return out;
}

double MessagesBubblesSizeCalculator::textBubbleWidth(const MessagesFlowLayout& layout) const
{
    if (!usesFixedWidthBubbles_)
        return layout.itemWidth();
    if (layoutWidthForFixedWidthBubbles_ <= 0) {
        const int k = int(2 * MessagesFlowLayout::kSectionInset + additionalInset_);
        layoutWidthForFixedWidthBubbles_ = std::min(layout.listSize().width() - k, layout.listSize().height() - k);
    }
    return layoutWidthForFixedWidthBubbles_;
}

double MessagesBubblesSizeCalculator::maximumTextWidth(
    const CVXMessage& message, const MessagesFlowLayout& layout, const QString& senderId) const
{
    const QSizeF avatar
        = message.senderId == senderId ? layout.outgoingAvatarViewSize() : layout.incomingAvatarViewSize();
    const QMarginsF container = layout.messageBubbleTextViewTextContainerInsets();
    const QMarginsF frame = layout.messageBubbleTextViewFrameInsets();
    const double h = container.left() + container.right() + frame.left() + frame.right() + 2;
    return textBubbleWidth(layout) - avatar.width() - layout.messageBubbleLeftRightMargin() - h;
}

QSizeF MessagesBubblesSizeCalculator::textBubbleAround(const QSizeF& text, const MessagesFlowLayout& layout) const
{
    const QMarginsF container = layout.messageBubbleTextViewTextContainerInsets();
    const QMarginsF frame = layout.messageBubbleTextViewFrameInsets();
    const double h = container.left() + container.right() + frame.left() + frame.right() + 2;
    const double width = std::max(text.width() + h, double(minimumBubbleWidth_)) + additionalInset_;
    const double height
        = text.height() + container.top() + container.bottom() + frame.top() + frame.bottom() + additionalInset_;
    return QSizeF(width, height);
}

QSizeF MessagesBubblesSizeCalculator::noticeAround(const QSizeF& text)
{
    const QMarginsF inset = swSystemInfoCollectionViewCell::textContainerInset();
    return QSizeF(
        std::max(1.0, text.width() + inset.left() + inset.right()), text.height() + inset.top() + inset.bottom());
}

QSizeF MessagesBubblesSizeCalculator::messageBubbleSize(
    const CVXMessage& message, const MessagesFlowLayout& layout, const QString& senderId)
{
    const BubbleKey key = keyOf(message);
    if (const QSizeF* cached = cache_.object(key))
        return *cached;
    ++measures_;
    QSizeF size;
    if (message.isMediaMessage()) {
        size = mediaSize_ ? mediaSize_(message) : QSizeF(120, 120);
    } else if (message.msgType == kSystemNotice || message.msgType == kRevokeNotice) {
        const double w = textBubbleWidth(layout) - 24;
        size = noticeAround(measure(noticeFont(), noticeText(message), w).size());
    } else {
        const double maxWidth = maximumTextWidth(message, layout, senderId);
        const QRectF box = measure(layout.messageBubbleFont(), textForMeasuring(message.text), maxWidth);
        size = textBubbleAround(box.size(), layout);
    }
    cache_.insert(key, new QSizeF(size));
    return size;
}

QSizeF MessagesBubblesSizeCalculator::estimatedBubbleSize(
    const CVXMessage& message, const MessagesFlowLayout& layout, const QString& senderId) const
{
    if (const QSizeF* cached = cache_.object(keyOf(message)))
        return *cached;
    if (message.isMediaMessage())
        return mediaSize_ ? mediaSize_(message) : QSizeF(120, 120);
    if (message.msgType == kSystemNotice || message.msgType == kRevokeNotice) {
        if (!noticeLetters_)
            noticeLetters_ = letterWidthsOf(noticeFont());
        return noticeAround(guess(*noticeLetters_, noticeText(message), textBubbleWidth(layout) - 24));
    }
    if (!bubbleLetters_)
        bubbleLetters_ = letterWidthsOf(layout.messageBubbleFont());
    return textBubbleAround(guess(*bubbleLetters_, message.text, maximumTextWidth(message, layout, senderId)), layout);
}

MessagesFlowLayout::MessagesFlowLayout(bool isPad)
    : margin_(isPad ? 240 : 54)
{
    font_.setPixelSize(15);
}

void MessagesFlowLayout::setMessageBubbleFont(const QFont& font)
{
    if (font == font_)
        return;
    font_ = font;
    invalidate();
}

void MessagesFlowLayout::setMessageBubbleLeftRightMargin(double margin)
{
    margin_ = std::ceil(margin);
    invalidate();
}

void MessagesFlowLayout::setMessageBubbleTextViewTextContainerInsets(const QMarginsF& insets)
{
    if (insets == containerInsets_)
        return;
    containerInsets_ = insets;
    invalidate();
}

void MessagesFlowLayout::setIncomingAvatarViewSize(const QSizeF& size)
{
    if (size == incomingAvatar_)
        return;
    incomingAvatar_ = size;
    invalidate();
}

void MessagesFlowLayout::setOutgoingAvatarViewSize(const QSizeF& size)
{
    if (size == outgoingAvatar_)
        return;
    outgoingAvatar_ = size;
    invalidate();
}

bool MessagesFlowLayout::shouldInvalidateLayoutForBoundsChange(const QSizeF& newSize) const
{
    return newSize.width() != listSize_.width();
}

bool MessagesFlowLayout::setListSize(const QSizeF& size)
{
    const bool widthChanged = shouldInvalidateLayoutForBoundsChange(size);
    listSize_ = size;
    if (widthChanged)
        invalidate();
    return widthChanged;
}

double MessagesFlowLayout::itemWidth() const
{
    return listSize_.width() - 2 * kSectionInset;
}

MessageLayoutAttributes MessagesFlowLayout::attributesFor(
    const CVXMessage& message, const QString& senderId, const MessageRowMetrics& metrics)
{
    return attributesWith(calculator_.messageBubbleSize(message, *this, senderId), metrics);
}

MessageLayoutAttributes MessagesFlowLayout::attributesWith(const QSizeF& bubble, const MessageRowMetrics& metrics) const
{
    MessageLayoutAttributes a;
    a.setMessageBubbleContainerViewWidth(bubble.width());
    a.bubbleHeight = bubble.height();
    a.textViewFrameInsets = frameInsets_;
    a.textViewTextContainerInsets = containerInsets_;
    a.messageBubbleFont = font_;
    a.incomingAvatarViewSize = incomingAvatar_;
    a.outgoingAvatarViewSize = outgoingAvatar_;
    a.cellTopLabelHeight = metrics.cellTopLabelHeight;
    a.cellNicknameLabelHeight = metrics.cellNicknameLabelHeight;
    a.messageBubbleTopLabelHeight = metrics.messageBubbleTopLabelHeight;
    a.cellBottomLabelHeight = metrics.cellBottomLabelHeight;
    a.quoteContainerTopGap = metrics.quoteContainerTopGap;
    a.quoteContainerHeight = metrics.quoteContainerHeight;
    a.quoteIconContainerWidth = metrics.quoteIconContainerWidth;
    a.roundUp();
    return a;
}

double MessagesFlowLayout::estimatedHeightFor(
    const CVXMessage& message, const QString& senderId, const MessageRowMetrics& metrics)
{
    return rowHeight(calculator_.estimatedBubbleSize(message, *this, senderId).height(), metrics);
}

double MessagesFlowLayout::rowHeight(double bubbleHeight, const MessageRowMetrics& m)
{
    const double height = roundUpToWhole(bubbleHeight) + roundUpToWhole(m.cellTopLabelHeight)
        + roundUpToWhole(m.messageBubbleTopLabelHeight) + roundUpToWhole(m.cellNicknameLabelHeight)
        + roundUpToWhole(m.cellBottomLabelHeight) + roundUpToWhole(m.quoteContainerTopGap)
        + roundUpToWhole(m.quoteContainerHeight);
    return roundUpToWhole(height);
}

QSizeF MessagesFlowLayout::sizeForItem(const MessageLayoutAttributes& a) const
{
    MessageRowMetrics parts;
    parts.cellTopLabelHeight = a.cellTopLabelHeight;
    parts.cellNicknameLabelHeight = a.cellNicknameLabelHeight;
    parts.messageBubbleTopLabelHeight = a.messageBubbleTopLabelHeight;
    parts.cellBottomLabelHeight = a.cellBottomLabelHeight;
    parts.quoteContainerTopGap = a.quoteContainerTopGap;
    parts.quoteContainerHeight = a.quoteContainerHeight;
    return QSizeF(itemWidth(), rowHeight(a.bubbleHeight, parts));
}
