#pragma once
// The geometry of the message list: one full-width column of rows, each the
// bubble plus the optional rows around it (time, nickname, bubble top label,
// quote gap and box, status label). The layout holds the shared settings; the
// calculator measures bubbles once and keeps their sizes. Main thread only.
#include "chat/ChatViewUtilities.h"
#include "im/store/CVXMessage.h"

#include <QCache>
#include <QFont>
#include <QMarginsF>
#include <QSizeF>
#include <functional>
#include <optional>

// Rounded up to a whole point through single precision, as every height of a
// row record is stored.
double roundUpToWhole(double value);

// What one row needs of the layout, its parts rounded up as they are set.
class MessageLayoutAttributes {
public:
    QFont messageBubbleFont;
    QMarginsF textViewTextContainerInsets;
    QMarginsF textViewFrameInsets;

    double messageBubbleContainerViewWidth() const { return containerWidth_; }
    // A width of 0 or less is replaced by 320 (logged).
    void setMessageBubbleContainerViewWidth(double width);

    double cellTopLabelHeight = 0;
    double messageBubbleTopLabelHeight = 0;
    double cellNicknameLabelHeight = 0;
    double cellBottomLabelHeight = 0;
    double quoteContainerTopGap = 0;
    double quoteContainerHeight = 0;
    double quoteIconContainerWidth = 0;
    QSizeF incomingAvatarViewSize;
    QSizeF outgoingAvatarViewSize;
    // The bubble's own height (not part of the stored record upstream, kept
    // here so a painter needs no second lookup).
    double bubbleHeight = 0;

    // Rounds every height and avatar size up to a whole point.
    void roundUp();

private:
    double containerWidth_ = 320;
};

// The heights of a row's optional parts, answered per row by the screen.
struct MessageRowMetrics {
    double cellTopLabelHeight = 0;
    double cellNicknameLabelHeight = 0;
    double messageBubbleTopLabelHeight = 0;
    double cellBottomLabelHeight = 0;
    double quoteContainerTopGap = 0;
    double quoteContainerHeight = 0;
    double quoteIconContainerWidth = 0;
};

class MessagesFlowLayout;

// What a measured bubble is kept under: the fingerprint and the type (a
// revoke turns a row into a notice under the same fingerprint), or the
// content hash when there is no fingerprint. Compared whole, so two messages
// that merely hash alike never share a size; hashed without building a text.
struct BubbleKey {
    QString fingerprint;
    int type = 0;
    quint64 contentHash = 0;

    friend bool operator==(const BubbleKey&, const BubbleKey&) = default;
};
size_t qHash(const BubbleKey& key, size_t seed = 0) noexcept;

// Measures bubbles and keeps their sizes (at most 200). A message is keyed by
// its fingerprint, or by its content hash when it has none, so two messages
// that merely hash alike never share a size.
class MessagesBubblesSizeCalculator {
public:
    // Whether a face code such as "[/smile]" is known; null leaves codes as
    // they are.
    using FaceLookup = std::function<bool(const QString& code)>;

    explicit MessagesBubblesSizeCalculator(int cacheLimit = 200, unsigned minimumBubbleWidth = cvx::kCompactBubbleWidth,
        bool usesFixedWidthBubbles = false);

    QSizeF messageBubbleSize(const CVXMessage& message, const MessagesFlowLayout& layout, const QString& senderId);
    // A size close to the measured one without shaping any text (from the
    // text's length, its lines and the row's kind); the measured size once
    // the cache holds it. For rows out of sight, until they are measured.
    QSizeF estimatedBubbleSize(
        const CVXMessage& message, const MessagesFlowLayout& layout, const QString& senderId) const;
    void prepareForResettingLayout();

    void setFaceLookup(FaceLookup lookup) { faces_ = std::move(lookup); }
    // The display size of a media message's bubble (its media item's).
    void setMediaSize(std::function<QSizeF(const CVXMessage&)> size) { mediaSize_ = std::move(size); }
    unsigned minimumBubbleWidth() const { return minimumBubbleWidth_; }
    int additionalInset() const { return additionalInset_; }
    int cachedCount() const { return cache_.count(); }
    int measureCount() const { return measures_; }
    // Texts shaped on this thread so far, and dropping the shaped boxes every
    // calculator shares (kept per font, width and text, so they outlive a
    // reset; a changed font or width is a new key).
    static int shapedTextCount();
    static void forgetShapedText();

    // The width a text bubble's text may take: its lines are broken there.
    double maximumTextWidth(const CVXMessage& message, const MessagesFlowLayout& layout, const QString& senderId) const;
    // The text as it is measured: each known face code counts as two letters.
    QString textForMeasuring(const QString& text) const;
    // The text a notice row (90 system, 91 revoke) shows.
    static QString noticeText(const CVXMessage& message);
    static QFont noticeFont();

private:
    // What a font's letters take on average: a narrow letter, a wide one
    // (ideographs, emoji) and a line.
    struct LetterWidths {
        double narrow = 0;
        double wide = 0;
        double line = 0;
    };
    static LetterWidths letterWidthsOf(const QFont& font);
    // The box a text would take, wrapped anywhere within the width, guessed
    // from its letters without shaping it.
    static QSizeF guess(const LetterWidths& letters, const QString& text, double width);

    double textBubbleWidth(const MessagesFlowLayout& layout) const;
    // A text bubble's size around a text box of the given size.
    QSizeF textBubbleAround(const QSizeF& text, const MessagesFlowLayout& layout) const;
    static QSizeF noticeAround(const QSizeF& text);
    static BubbleKey keyOf(const CVXMessage& message);

    QCache<BubbleKey, QSizeF> cache_;
    // Found once per font (dropped with the sizes, as a font change drops them).
    mutable std::optional<LetterWidths> bubbleLetters_;
    mutable std::optional<LetterWidths> noticeLetters_;
    unsigned minimumBubbleWidth_;
    bool usesFixedWidthBubbles_;
    int additionalInset_ = 2;
    mutable double layoutWidthForFixedWidthBubbles_ = 0;
    FaceLookup faces_;
    std::function<QSizeF(const CVXMessage&)> mediaSize_;
    int measures_ = 0;
};

class MessagesFlowLayout {
public:
    static constexpr double kSectionInset = 10;

    explicit MessagesFlowLayout(bool isPad = false);

    const QFont& messageBubbleFont() const { return font_; }
    double messageBubbleLeftRightMargin() const { return margin_; }
    QMarginsF messageBubbleTextViewTextContainerInsets() const { return containerInsets_; }
    QMarginsF messageBubbleTextViewFrameInsets() const { return frameInsets_; }
    QSizeF incomingAvatarViewSize() const { return incomingAvatar_; }
    QSizeF outgoingAvatarViewSize() const { return outgoingAvatar_; }
    double minimumLineSpacing() const { return lineSpacing_; }

    // Each setter that changes the geometry of text drops the measured sizes.
    void setMessageBubbleFont(const QFont& font);
    void setMessageBubbleLeftRightMargin(double margin);
    void setMessageBubbleTextViewTextContainerInsets(const QMarginsF& insets);
    void setMessageBubbleTextViewFrameInsets(const QMarginsF& insets) { frameInsets_ = insets; }
    void setIncomingAvatarViewSize(const QSizeF& size);
    void setOutgoingAvatarViewSize(const QSizeF& size);
    void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }

    // The list's width; a change of width (not of height) invalidates the
    // layout and drops the measured sizes. True when it did.
    bool setListSize(const QSizeF& size);
    bool shouldInvalidateLayoutForBoundsChange(const QSizeF& newSize) const;
    QSizeF listSize() const { return listSize_; }
    double itemWidth() const;

    MessagesBubblesSizeCalculator& bubbleSizeCalculator() { return calculator_; }

    // The record of one row and its size (the bubble plus the row parts,
    // rounded up; the quote icon width does not add height).
    MessageLayoutAttributes attributesFor(
        const CVXMessage& message, const QString& senderId, const MessageRowMetrics& metrics);
    QSizeF sizeForItem(const MessageLayoutAttributes& attributes) const;
    // The height sizeForItem gives the record with the bubble's estimated
    // size (nothing measured), without making the record.
    double estimatedHeightFor(const CVXMessage& message, const QString& senderId, const MessageRowMetrics& metrics);
    // A row's height from its bubble's height and its parts, each rounded up.
    static double rowHeight(double bubbleHeight, const MessageRowMetrics& metrics);

private:
    MessageLayoutAttributes attributesWith(const QSizeF& bubble, const MessageRowMetrics& metrics) const;
    void invalidate() { calculator_.prepareForResettingLayout(); }

    QFont font_;
    double margin_;
    QMarginsF containerInsets_ { 14, 13, 14, 13 };
    QMarginsF frameInsets_;
    QSizeF incomingAvatar_ { 40, 40 };
    QSizeF outgoingAvatar_ { 40, 40 };
    double lineSpacing_ = 4;
    QSizeF listSize_ { 390, 600 };
    MessagesBubblesSizeCalculator calculator_;
};
