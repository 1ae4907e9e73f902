// The message list's decisions without a screen: bubble sizes and their
// cache, the row rules, the row geometry and taps, the unread balloon, how the
// list follows changes, paging and the image browser's items.
#include "chat/ChatListRules.h"
#include "chat/MessageCell.h"
#include "chat/MessageRows.h"
#include "chat/MessagesLayout.h"
#include "chat/WrappedText.h"
#include "chat/chat_root/sendfile/BigFileViewerController.h"
#include "harness/TestSupport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {
const QString kMe = QStringLiteral("400001");
const QString kPeer = QStringLiteral("400002");
const QDateTime kWhen = QDateTime::fromSecsSinceEpoch(1700000000);

CVXMessage::Ptr text(const QString& from, const QString& body, const QString& fp = {})
{
    auto m = std::make_shared<CVXMessage>(from, QStringLiteral("Fay"), kWhen, body, 0);
    m->fingerPrintOfProtocal = fp;
    return m;
}

CVXMessage::Ptr image(const QString& name, const QString& fp)
{
    auto m = std::make_shared<CVXMessage>(kPeer, QStringLiteral("Fay"), kWhen, name, 1);
    m->fingerPrintOfProtocal = fp;
    return m;
}

MessageRowContext friendChat()
{
    MessageRowContext chat;
    chat.chatType = 0;
    chat.senderId = kMe;
    chat.toId = kPeer;
    return chat;
}
} // namespace

TEST(BubbleSizes, AreMeasuredOncePerMessageAndWidth)
{
    MessagesFlowLayout layout;
    MessagesBubblesSizeCalculator& calc = layout.bubbleSizeCalculator();
    const auto a = text(kPeer, QStringLiteral("same words"));
    const auto b = text(kPeer, QStringLiteral("same words"));
    const QSizeF first = calc.messageBubbleSize(*a, layout, kMe);
    EXPECT_EQ(calc.messageBubbleSize(*b, layout, kMe), first) << "same text, sender and date share one size";
    EXPECT_EQ(calc.measureCount(), 1);

    // Messages with their own fingerprints never share a size by a hash match.
    calc.messageBubbleSize(*text(kPeer, QStringLiteral("same words"), QStringLiteral("fp-1")), layout, kMe);
    calc.messageBubbleSize(*text(kPeer, QStringLiteral("same words"), QStringLiteral("fp-2")), layout, kMe);
    EXPECT_EQ(calc.measureCount(), 3);

    EXPECT_FALSE(layout.setListSize(QSizeF(layout.listSize().width(), 300))) << "a height change keeps the sizes";
    calc.messageBubbleSize(*a, layout, kMe);
    EXPECT_EQ(calc.measureCount(), 3);
    EXPECT_TRUE(layout.setListSize(QSizeF(300, 300)));
    EXPECT_EQ(calc.cachedCount(), 0) << "a width change drops every size";
    const QSizeF narrower = calc.messageBubbleSize(*text(kPeer, QString(200, u'x')), layout, kMe);
    EXPECT_LE(narrower.width(), 300 - 20 - 40 - 54 + 2);

    // The cache keeps at most 200 sizes.
    for (int i = 0; i < 250; ++i)
        calc.messageBubbleSize(*text(kPeer, QStringLiteral("m"), QString::number(i)), layout, kMe);
    EXPECT_EQ(calc.cachedCount(), 200);

    // A revoke turns the row into a notice in place, under its fingerprint:
    // the notice gets its own size, not the text's.
    const auto revoked = text(kPeer, QString(160, u'w'), QStringLiteral("fp-revoked"));
    const QSizeF asText = calc.messageBubbleSize(*revoked, layout, kMe);
    revoked->msgType = 91;
    revoked->text = QStringLiteral("{}");
    EXPECT_LT(calc.messageBubbleSize(*revoked, layout, kMe).height(), asText.height());
}

TEST(BubbleSizes, ShapedTextOutlivesALayoutButNotAWidthOrFont)
{
    MessagesBubblesSizeCalculator::forgetShapedText();
    const auto m = text(kPeer, QStringLiteral("see you at the station 😀 and then a longer tail that wraps 🎉🎉"));
    MessagesFlowLayout first;
    const QSizeF fresh = first.bubbleSizeCalculator().messageBubbleSize(*m, first, kMe);
    const int shaped = MessagesBubblesSizeCalculator::shapedTextCount();

    // Another screen (or this one after a reset) shows the same text: no new
    // shaping, and exactly the size a fresh measure gives.
    MessagesFlowLayout again;
    EXPECT_EQ(again.bubbleSizeCalculator().messageBubbleSize(*m, again, kMe), fresh);
    EXPECT_EQ(MessagesBubblesSizeCalculator::shapedTextCount(), shaped);

    // A narrower list or a bigger font is measured anew, never served the old box.
    MessagesFlowLayout narrow;
    narrow.setListSize(QSizeF(200, 600));
    const QSizeF narrowSize = narrow.bubbleSizeCalculator().messageBubbleSize(*m, narrow, kMe);
    EXPECT_GT(narrowSize.height(), fresh.height());
    MessagesFlowLayout big;
    QFont font = big.messageBubbleFont();
    font.setPixelSize(30);
    big.setMessageBubbleFont(font);
    EXPECT_GT(big.bubbleSizeCalculator().messageBubbleSize(*m, big, kMe).height(), fresh.height());
    EXPECT_EQ(MessagesBubblesSizeCalculator::shapedTextCount(), shaped + 2);

    MessagesBubblesSizeCalculator::forgetShapedText();
    MessagesFlowLayout cold;
    EXPECT_EQ(cold.bubbleSizeCalculator().messageBubbleSize(*m, cold, kMe), fresh);
}

TEST(BubbleSizes, ShortTextsFaceCodesNoticesAndMargins)
{
    MessagesFlowLayout layout;
    MessagesBubblesSizeCalculator& calc = layout.bubbleSizeCalculator();
    const QSizeF tiny = calc.messageBubbleSize(*text(kPeer, QStringLiteral("."), QStringLiteral("t")), layout, kMe);
    EXPECT_GE(tiny.width(), cvx::kCompactBubbleWidth + 2);
    EXPECT_EQ(calc.messageBubbleSize(*text(kPeer, QString(), QStringLiteral("e")), layout, kMe).width(),
        cvx::kCompactBubbleWidth + 2)
        << "no text is measured as empty";

    EXPECT_EQ(calc.textForMeasuring(QStringLiteral("hi[/smile]")), QStringLiteral("hi[/smile]"))
        << "without faces, codes stay";
    calc.setFaceLookup(
        [](const QString& code) { return code.compare(QStringLiteral("[/smile]"), Qt::CaseInsensitive) == 0; });
    EXPECT_EQ(calc.textForMeasuring(QStringLiteral("hi[/smile][/SMILE][/nope]")), QStringLiteral("hi2b2b[/nope]"));
    // Only whole codes count: brackets, a slash and letters, digits or "_".
    const std::pair<const char*, const char*> codes[] = { { "[[/smile]]", "[2b]" }, { "[/smile", "[/smile" },
        { "[/]", "[/]" }, { "[/smi le]", "[/smi le]" }, { "[/[/smile]", "[/2b" }, { "a[/smile]b[/smile]", "a2bb2b" } };
    for (const auto& [shown, measured] : codes)
        EXPECT_EQ(calc.textForMeasuring(QString::fromUtf8(shown)), QString::fromUtf8(measured)) << shown;

    auto notice = text(QStringLiteral("0"), QString(), QStringLiteral("n"));
    notice->msgType = 90;
    const QSizeF empty = calc.messageBubbleSize(*notice, layout, kMe);
    EXPECT_EQ(empty.width(), 24);
    EXPECT_GE(empty.height(), 10);
    notice->text = QStringLiteral("Fay领取了1 USDT红包|rp-77");
    EXPECT_EQ(MessagesBubblesSizeCalculator::noticeText(*notice), QStringLiteral("Fay领取了1 USDT红包"));
    EXPECT_FALSE(MessageRows::isPeerNotice(*notice));
    // The same notice sent by a user names its sender: it never passes for
    // one of the server's. A text that opens with the name is not named
    // twice; a sender without a name is no bare uid; a line this device made
    // itself (no fingerprint) names nobody.
    notice->senderId = kPeer;
    EXPECT_TRUE(MessageRows::isPeerNotice(*notice));
    EXPECT_EQ(MessagesBubblesSizeCalculator::noticeText(*notice), QStringLiteral("Fay领取了1 USDT红包"));
    notice->text = QStringLiteral("系统通知");
    EXPECT_EQ(MessagesBubblesSizeCalculator::noticeText(*notice), QStringLiteral("Fay：系统通知"));
    notice->senderDisplayName.clear();
    notice->senderId = QStringLiteral("10004");
    EXPECT_EQ(MessagesBubblesSizeCalculator::noticeText(*notice), QStringLiteral("用户10004：系统通知"));
    notice->fingerPrintOfProtocal.clear();
    EXPECT_FALSE(MessageRows::isPeerNotice(*notice));
    EXPECT_EQ(MessagesBubblesSizeCalculator::noticeText(*notice), QStringLiteral("系统通知"));

    EXPECT_EQ(MessagesFlowLayout(false).messageBubbleLeftRightMargin(), 54);
    EXPECT_EQ(MessagesFlowLayout(true).messageBubbleLeftRightMargin(), 240);

    MessageLayoutAttributes attributes;
    attributes.setMessageBubbleContainerViewWidth(0);
    EXPECT_EQ(attributes.messageBubbleContainerViewWidth(), 320);
    attributes.cellTopLabelHeight = 12.2;
    attributes.roundUp();
    EXPECT_EQ(attributes.cellTopLabelHeight, 13);
}

TEST(BubbleSizes, EstimatesCountFaceCodesPairsLineBreaksAndWraps)
{
    MessagesFlowLayout layout;
    const MessagesBubblesSizeCalculator& calc = layout.bubbleSizeCalculator();
    int n = 0;
    const auto guess = [&](const QString& body) {
        return calc.estimatedBubbleSize(*text(kPeer, body, QStringLiteral("g%1").arg(++n)), layout, kMe);
    };
    EXPECT_EQ(guess(QStringLiteral("ab[/smile]")), guess(QStringLiteral("abcd"))) << "a face code is two letters";
    EXPECT_EQ(guess(QStringLiteral("[/ab")), guess(QStringLiteral("wxyz"))) << "an unclosed code is letters";
    EXPECT_EQ(guess(QStringLiteral("x😀")), guess(QStringLiteral("x中"))) << "a pair is one wide letter";
    EXPECT_GT(guess(QStringLiteral("x中")).width(), guess(QStringLiteral("xy")).width());
    const double oneLine = guess(QStringLiteral("a")).height();
    const double twoLines = guess(QStringLiteral("a\nb")).height();
    EXPECT_GT(twoLines, oneLine);
    EXPECT_NEAR(guess(QStringLiteral("a\nb\nc")).height() - twoLines, twoLines - oneLine, 1) << "a line each";
    const QSizeF long1 = guess(QString(200, u'w'));
    const QSizeF long2 = guess(QString(400, u'w'));
    EXPECT_EQ(long1.width(), long2.width()) << "a long text takes the whole width";
    EXPECT_GT(long2.height(), long1.height());
}

TEST(BubbleSizes, TextBreaksAtWordsAndInsideAWordOnlyWhenItIsWiderThanALine)
{
    MessagesFlowLayout layout;
    MessagesBubblesSizeCalculator& calc = layout.bubbleSizeCalculator();
    const QFont font = layout.messageBubbleFont();
    const QFontMetricsF metrics(font);
    const double line = calc.maximumTextWidth(*text(kPeer, QStringLiteral("m")), layout, kMe);
    // A word a little wider than half a line, and words wider than a line.
    const auto repeated = [&](QChar letter, double share) {
        QString word(letter);
        while (metrics.horizontalAdvance(word) <= line * share)
            word += letter;
        return word;
    };
    const QString half = repeated(u'm', 0.55);
    ASSERT_GT(metrics.horizontalAdvance(half + u' ' + half), line);
    const QString tooLong = repeated(u'm', 1.5);
    const QString hanzi = repeated(QChar(0x4E2D), 1.5);

    int n = 0;
    const auto height = [&](const QString& body) {
        return calc.messageBubbleSize(*text(kPeer, body, QStringLiteral("w%1").arg(++n)), layout, kMe).height();
    };
    const struct {
        const char* what;
        QString body;
        int lines;
        QStringList exactly; // when the lines are known letter by letter
    } cases[] = {
        { "three words, two of which never share a line", half + u' ' + half + u' ' + half, 3, { half, half, half } },
        { "a word wider than the line is cut inside", tooLong, 2, {} },
        { "ideographs wrap between any two", hanzi, 2, {} },
        { "a break in the text starts a line", QStringLiteral("one\ntwo"), 2, { "one", "two" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = WrappedText(font, c.body, line).lines();
        for (QString& l : lines)
            l = l.trimmed();
        EXPECT_EQ(lines.size(), c.lines);
        if (!c.exactly.isEmpty())
            EXPECT_EQ(lines, c.exactly);
        EXPECT_EQ(lines.join(QString()), QString(c.body).remove(u' ').remove(u'\n')) << "no letter lost";
        for (const QString& l : std::as_const(lines))
            EXPECT_LE(metrics.horizontalAdvance(l), line);
        // The bubble is as tall as its lines: as tall as that many lines of
        // one of its letters.
        EXPECT_EQ(height(c.body), height(QStringList(c.lines, c.body.left(1)).join(u'\n')));
    }
}

// The font engine's own layout of the text as it is, pictures and all,
// placed as the list places lines: what a picture's stand-in must match.
struct EngineLayout {
    QTextLayout layout;
    QSizeF size;
    EngineLayout(const QFont& font, const QString& text, double width)
        : layout(QString(text).replace(u'\n', QChar::LineSeparator), font)
    {
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double leading = QFontMetricsF(font).leading();
        double height = -leading;
        double widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        size = QSizeF(widest, height);
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < layout.lineCount(); ++i) {
            out << layout.text().mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength());
            if (out.last().endsWith(QChar::LineSeparator))
                out.last().chop(1);
        }
        return out;
    }
};

QImage drawn(const std::function<void(QPainter&)>& draw)
{
    QImage image(260, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter);
    return image;
}

TEST(WrappedTextPictures, PicturesAreMeasuredBrokenAndDrawnAsTheFontEngineDoesButShapedOncePerFont)
{
    QFont font;
    font.setPixelSize(15);
    WrappedText::forgetPictures();
    const int start = WrappedText::picturesShaped();
    const QString smile = QStringLiteral("😀");
    const QString party = QStringLiteral("🎉");
    const QString thumbs = QStringLiteral("👍");
    const QString waving = QStringLiteral("👋🏽"); // with a skin tone: one picture
    const QString flag = QStringLiteral("🇫🇷");
    const QString family = QStringLiteral("👨‍👩‍👧");
    const QString keycap = QStringLiteral("1️⃣");
    const QString words = QStringLiteral("see you at the station ");
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        { "one picture after words", words + smile },
        { "pictures that wrap with the words", words + party + u' ' + words + thumbs + thumbs + u' ' + words },
        { "a picture between letters",
            QStringLiteral("abc") + smile + QStringLiteral("def") + party + QStringLiteral("!") },
        { "a line of pictures only, wider than a line", QString(thumbs).repeated(30) },
        { "pictures of several code points", waving + u' ' + flag + u' ' + family + u' ' + keycap + u' ' + words },
        { "a break in the text", smile + QStringLiteral("\nnext line ") + party },
        { "ideographs and pictures",
            QStringLiteral("好的，明天见") + party + QStringLiteral("好的，明天见好的，明天见") },
        { "a flag after a picture, and two flags side by side",
            words + thumbs + flag + u' ' + flag + QStringLiteral("🇩🇪") },
        { "no pictures at all", words + words + words },
    };
    for (const double width : { 240.0, 90.0 }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at " << width);
            const WrappedText ours(font, c.text, width);
            const EngineLayout engine(font, c.text, width);
            EXPECT_EQ(ours.size(), engine.size);
            EXPECT_EQ(ours.lines(), engine.lines());
            const QImage drawnHere = drawn([&](QPainter& p) { ours.draw(p, QPointF(4, 4)); });
            const QImage drawnByEngine = drawn([&](QPainter& p) { engine.layout.draw(&p, QPointF(4, 4)); });
            EXPECT_TRUE(drawnHere == drawnByEngine) << "the pictures stand where the engine draws them";
            // A paint keeps the text laid out for the paints after it.
            for (int paint = 0; paint < 2; ++paint)
                EXPECT_TRUE(drawn([&](QPainter& p) {
                    WrappedText::forDrawing(font, c.text, width).draw(p, QPointF(4, 4));
                }) == drawnByEngine)
                    << "paint " << paint;
        }
    }
    // Drawn at every place within a pixel, across and down, the pictures
    // stand where the engine draws them; their place down makes no image of
    // its own.
    for (const auto& [which, pictures] : { std::pair(2, 2), std::pair(4, 4), std::pair(5, 2) }) {
        const QString text = cases[which].text;
        SCOPED_TRACE(cases[which].what);
        const WrappedText ours(font, text, 240);
        const EngineLayout engine(font, text, 240);
        const int drawnBefore = WrappedText::picturesDrawn();
        for (int at = 0; at < 64; ++at) {
            for (const QPointF topLeft : { QPointF(4 + at / 64.0, 4), QPointF(4, 4 + at / 64.0),
                     QPointF(4 + at / 64.0, 4 + (63 - at) / 64.0) }) {
                EXPECT_TRUE(drawn([&](QPainter& p) { ours.draw(p, topLeft); }) == drawn([&](QPainter& p) {
                    engine.layout.draw(&p, topLeft);
                })) << "drawn at "
                    << topLeft.x() << ", " << topLeft.y();
            }
        }
        EXPECT_LE(WrappedText::picturesDrawn() - drawnBefore, pictures * 64)
            << "images made for " << pictures << " pictures at 64 places across";
    }
    // Each picture was shaped alone once for the font, however often it came.
    EXPECT_EQ(WrappedText::picturesShaped() - start, 8);
    const int before = WrappedText::picturesShaped();
    WrappedText(font, QString(smile).repeated(50), 240);
    EXPECT_EQ(WrappedText::picturesShaped(), before);
    QFont bigger = font;
    bigger.setPixelSize(30);
    EXPECT_GT(WrappedText(bigger, smile, 240).size().height(), WrappedText(font, smile, 240).size().height());
    EXPECT_EQ(WrappedText::picturesShaped(), before + 1) << "another font measures its pictures anew";
}

TEST(MessageRowRules, HeightsStatusQuotesAndNicknames)
{
    const MessageRowContext chat = friendChat();
    auto mine = text(kMe, QStringLiteral("hi"), QStringLiteral("a"));
    mine->sendStatus = 2;
    EXPECT_EQ(MessageRows::statusLabel(*mine, chat).text, QStringLiteral("消息发送失败!"));
    EXPECT_EQ(MessageRows::statusLabel(*mine, chat).color, QColor(255, 0, 0));
    EXPECT_EQ(MessageRows::statusHeight(*mine, chat), 20);
    mine->sendStatus = 1;
    EXPECT_EQ(MessageRows::statusHeight(*mine, chat), 0);
    auto upload = image(QStringLiteral("a.jpg"), QStringLiteral("u"));
    upload->senderId = kMe;
    const std::pair<int, const char*> uploads[]
        = { { 1, "文件处理中.." }, { 2, "文件上传中.." }, { 4, "文件上传失败!" } };
    for (const auto& [state, label] : uploads) {
        upload->sendStatusSecondary = state;
        EXPECT_EQ(MessageRows::statusLabel(*upload, chat).text, QString::fromUtf8(label)) << state;
    }
    auto theirs = text(kPeer, QStringLiteral("yo"));
    theirs->sendStatus = 2;
    EXPECT_TRUE(MessageRows::statusLabel(*theirs, chat).isEmpty()) << "only own messages have a status";

    theirs->showTopTime = true;
    EXPECT_EQ(MessageRows::timeLabelHeight(*theirs), 34);
    EXPECT_FALSE(MessageRows::timeText(*theirs).isEmpty());

    // Nicknames: only others' messages in groups, with a name.
    MessageRowContext group = chat;
    group.chatType = 2;
    group.toId = QStringLiteral("700001");
    group.isParticipant = [](const QString&) { return true; };
    EXPECT_EQ(MessageRows::nicknameHeight(*theirs, chat), 0);
    EXPECT_EQ(MessageRows::nicknameHeight(*theirs, group), 17);
    theirs->senderDisplayName.clear();
    EXPECT_EQ(MessageRows::nicknameHeight(*theirs, group), 0);

    struct QuoteCase {
        const char* name;
        int type;
        int status;
        QString sender;
        bool shown;
        double height;
        double iconWidth;
        QString text;
    };
    const QuoteCase quotes[] = {
        { "text", 0, 0, kMe, true, 28, 0, QStringLiteral("我: older words") },
        { "image", 1, 0, kPeer, true, 42, 35, QStringLiteral("Fay: ") },
        { "revoked image", 1, 1, kPeer, true, 28, 0, QStringLiteral("引用内容已撤回") },
        { "call record", 9, 0, kPeer, true, 28, 0, QStringLiteral("不支持的引用消息") },
        { "someone outside the chat", 0, 0, QStringLiteral("499999"), false, 0, 0, QString() },
    };
    for (const QuoteCase& c : quotes) {
        auto q = text(kPeer, QStringLiteral("reply"));
        q->quote_fp = QStringLiteral("q1");
        q->quote_type = c.type;
        q->quote_status = c.status;
        q->quote_sender_uid = c.sender;
        q->quote_sender_nick = c.sender == kMe ? QStringLiteral("我") : QStringLiteral("Fay");
        q->quote_content = c.type == 1 ? QStringLiteral("a.jpg") : QStringLiteral("older words");
        const MessageQuoteRow row = MessageRows::quoteRow(*q, chat);
        EXPECT_EQ(row.shown, c.shown) << c.name;
        EXPECT_EQ(MessageRows::quoteHeight(*q, chat), c.height) << c.name;
        EXPECT_EQ(MessageRows::quoteTopGap(*q, chat), c.shown ? 5 : 0) << c.name;
        EXPECT_EQ(MessageRows::quoteIconWidth(*q, chat), c.iconWidth) << c.name;
        EXPECT_EQ(row.text, c.text) << c.name;
    }

    // What the icon column shows for the quoted content, and whether the line
    // shows faces.
    struct IconCase {
        const char* name;
        int type;
        QString content;
        QString icon;
        bool play;
        bool faces;
    };
    const IconCase icons[] = {
        { "image", 1, QStringLiteral("beach.jpg"), QStringLiteral("chatting_msg_item_quote_default"), false, false },
        { "file by its extension", 5, QStringLiteral(R"({"fileName":"plan.PDF","fileMd5":"m","fileLength":3})"),
            QStringLiteral("file_type_pdf"), false, false },
        { "file that does not parse", 5, QStringLiteral("plan"), QStringLiteral("file_type_unknow"), false, false },
        { "video", 6, QStringLiteral(R"({"fileName":"9000_abc.mp4","fileMd5":"abc","fileLength":3})"),
            QStringLiteral("chatting_msg_item_quote_default"), true, false },
        { "group card", 7, QStringLiteral(R"({"type":1,"uid":"700001","nickName":"Hikers"})"),
            QStringLiteral("groupchat_groups_icon_default"), false, false },
        { "user card", 7, QStringLiteral(R"({"type":0,"uid":"400003","nickName":"Otto"})"),
            QStringLiteral("chat_avatar_default"), false, false },
        { "text with faces", 0, QStringLiteral("[/smile] ok"), QString(), false, true },
    };
    for (const IconCase& c : icons) {
        auto q = text(kPeer, QStringLiteral("reply"));
        q->quote_fp = QStringLiteral("q1");
        q->quote_type = c.type;
        q->quote_sender_uid = kPeer;
        q->quote_content = c.content;
        const MessageQuoteRow row = MessageRows::quoteRow(*q, chat);
        EXPECT_EQ(row.icon, c.icon) << c.name;
        EXPECT_EQ(row.showsPlay, c.play) << c.name;
        EXPECT_EQ(row.showsFaces, c.faces) << c.name;
    }
    auto pathLike = text(kPeer, QStringLiteral("reply"));
    pathLike->quote_type = 1;
    pathLike->quote_sender_uid = kPeer;
    pathLike->quote_content = QStringLiteral("../../x.jpg");
    EXPECT_TRUE(MessageRows::quoteRow(*pathLike, chat).imageUrl.isEmpty()) << "only plain file names are fetched";
    const std::pair<const char*, const char*> extensions[] = {
        { "a.XLSX", "file_type_excel" },
        { "b.tar", "file_type_zip" },
        { "c", "file_type_unknow" },
        { "", "file_type_unknow" },
        { "d.exe", "file_type_unknow" },
        { "e.docx", "file_type_word" },
    };
    for (const auto& [name, icon] : extensions)
        EXPECT_EQ(
            BigFileViewerController::getFileIconByExtention(QString::fromUtf8(name), false), QString::fromUtf8(icon))
            << name;
    EXPECT_EQ(BigFileViewerController::getFileIconByExtention(QStringLiteral("f.pdf"), true),
        QStringLiteral("file_type_pdf_big"));

    auto gift = text(kPeer, QStringLiteral("{}"));
    gift->msgType = 3;
    MessageRows::prepare(*gift);
    EXPECT_EQ(gift->text, QStringLiteral("[暂不支持类型为\"3\"的消息，请在Android端接收和查看]"));
    EXPECT_FALSE(gift->media);
}

TEST(MessageCellGeometry, TapsFindAvatarBubbleQuoteOrTheRow)
{
    MessagesFlowLayout layout;
    layout.setListSize(QSizeF(390, 600));
    MessageRowMetrics metrics;
    metrics.cellTopLabelHeight = 34;
    metrics.quoteContainerTopGap = 5;
    metrics.quoteContainerHeight = 28;
    auto m = text(kPeer, QStringLiteral("hello"), QStringLiteral("g"));
    const MessageLayoutAttributes a = layout.attributesFor(*m, kMe, metrics);
    EXPECT_EQ(layout.sizeForItem(a).height(), a.bubbleHeight + 34 + 5 + 28);

    const MessageCellGeometry in = MessageCellGeometry::forRow(a, false, 390);
    const MessageCellGeometry out = MessageCellGeometry::forRow(a, true, 390);
    EXPECT_LT(in.avatarContainer.left(), in.bubble.left()) << "incoming rows: avatar on the left";
    EXPECT_GT(out.avatarContainer.left(), out.bubble.left()) << "outgoing rows: avatar on the right";
    EXPECT_EQ(in.bubble.top(), 34);
    using Hit = MessageCellGeometry::Hit;
    const std::pair<QPointF, Hit> taps[] = {
        { in.avatarContainer.center(), Hit::Avatar },
        { in.bubble.center(), Hit::Bubble },
        { in.quoteContainer.center(), Hit::Quote },
        { QPointF(380, 5), Hit::Cell },
    };
    for (const auto& [point, hit] : taps)
        EXPECT_EQ(in.hitTest(point), hit) << point.x() << "," << point.y();
}

TEST(ChatListRules, UnreadBalloonFollowingAndPaging)
{
    const std::tuple<int, bool, QString> counts[] = {
        { -3, true, QStringLiteral("0 条新消息") },
        { 1, false, QStringLiteral("1 条新消息") },
        { 99, false, QStringLiteral("99 条新消息") },
        { 100, false, QStringLiteral("99+ 条新消息") },
        { 150, false, QStringLiteral("99+ 条新消息") },
    };
    for (const auto& [n, hidden, label] : counts) {
        UnreadBalloon balloon;
        balloon.setUnreadCount(n);
        EXPECT_EQ(balloon.isHidden(), hidden) << n;
        EXPECT_EQ(balloon.text(), label) << n;
    }
    UnreadBalloon balloon;
    balloon.addUnreadCount(2);
    balloon.addUnreadCount(1);
    EXPECT_EQ(balloon.getUnreadCount(), 3);
    EXPECT_TRUE(UnreadBalloon::readsBottom(880, 100, 1000));
    EXPECT_FALSE(UnreadBalloon::readsBottom(870, 100, 1000));

    CVXMessage::setLoginUserIdSource([] { return kMe; });
    using A = ChatListFollow::Action;
    const auto mine = text(kMe, QStringLiteral("x"));
    const auto theirs = text(kPeer, QStringLiteral("y"));
    struct Case {
        const CVXMessage* m;
        bool added;
        int rows;
        bool lastVisible;
        A action;
    };
    const Case follows[] = {
        { nullptr, false, 5, true, A::ReloadKeepPlace },
        { mine.get(), true, 5, false, A::ReloadAndScroll },
        { theirs.get(), true, 5, false, A::CountUnread },
        { theirs.get(), false, 5, false, A::Nothing },
        { theirs.get(), true, 1, false, A::ReloadAndScroll },
        { theirs.get(), true, 5, true, A::ReloadAndScroll },
    };
    for (const Case& c : follows)
        EXPECT_EQ(ChatListFollow::decide(c.m, c.added, c.rows, c.lastVisible), c.action) << c.rows << c.added;
    CVXMessage::setLoginUserIdSource({});

    auto claim = text(kPeer, QStringLiteral("Fay领取了1 USDT红包| rp-9 "));
    claim->msgType = 90;
    EXPECT_EQ(ChatListFollow::claimedRedPacketId(*claim), QStringLiteral("rp-9"));
    claim->text = QStringLiteral("F|ay 领取了 1 USDT 红包|rp-10");
    EXPECT_EQ(ChatListFollow::claimedRedPacketId(*claim), QStringLiteral("rp-10"));
    claim->text = QStringLiteral("Fay领取了红包");
    EXPECT_TRUE(ChatListFollow::claimedRedPacketId(*claim).isEmpty());

    EXPECT_TRUE(HistoryPaging::shouldLoad(120, 2000, 600, false));
    EXPECT_FALSE(HistoryPaging::shouldLoad(120, 2000, 600, true)) << "one page in flight";
    EXPECT_FALSE(HistoryPaging::shouldLoad(0, 500, 600, false)) << "a list shorter than the view";
    EXPECT_FALSE(HistoryPaging::shouldLoad(400, 2000, 600, false));
    EXPECT_EQ(HistoryPaging::keptOffset(40, 2000, 3500), 1540);
    EXPECT_EQ(HistoryPaging::keptOffset(40, 2000, 2000), 40);
}

TEST(ChatImagesBrowser, StartsAtTheTappedImageAmongTheChatsImages)
{
    QList<CVXMessage::Ptr> list;
    for (int i = 0; i < 5; ++i) {
        list << image(QStringLiteral("img%1.jpg").arg(i), QStringLiteral("fp%1").arg(i));
        list << text(kPeer, QStringLiteral("between"));
    }
    list << image(QStringLiteral("../../etc/passwd"), QStringLiteral("evil"));
    auto url = [](const QString& n) { return QStringLiteral("http://files/") + n; };
    auto noLocal = [](const QString&) { return QString(); };

    const auto third = ChatImagesBrowser::make(list, list.at(4), list.at(4)->text, noLocal, url);
    ASSERT_EQ(third.items.size(), 5) << "a name that is not a plain file name is left out";
    EXPECT_EQ(third.startIndex, 2);
    EXPECT_EQ(third.items.at(4).url, QStringLiteral("http://files/img4.jpg"));

    list << image(QStringLiteral("img1.jpg"), QStringLiteral("again"));
    EXPECT_EQ(ChatImagesBrowser::make(list, nullptr, QStringLiteral("img1.jpg"), noLocal, url).startIndex, 5)
        << "the later of two with one name";
    EXPECT_EQ(ChatImagesBrowser::make(list, nullptr, QStringLiteral("gone.jpg"), noLocal, url).startIndex, 0);
    EXPECT_FALSE(ChatImagesBrowser::isPlainFileName(QStringLiteral(".hidden")));
    EXPECT_TRUE(ChatImagesBrowser::isPlainFileName(QStringLiteral("c0ffee_1.jpg")));
}

TEST(ChatViewUtilities, ColoursBubblesAndLabelInsets)
{
    const QColor dark = cvx::colorByDarkening(QColor::fromRgbF(0.2f, 0.5f, 0.9f, 0.5f), 0.3);
    EXPECT_EQ(dark.redF(), 0.0f);
    EXPECT_NEAR(dark.greenF(), 0.2, 0.01);
    EXPECT_NEAR(dark.alphaF(), 0.5, 0.01);
    EXPECT_EQ(cvx::insetTextRect(QRectF(0, 0, 100, 30), QMarginsF(10, 5, 10, 5)), QRectF(10, 5, 90, 25));
    const MessagesBubbleImageFactory factory;
    EXPECT_EQ(factory.messagesBubbleImage(true, true).messageBubbleImage,
        factory.incomingMessagesBubbleImage().messageBubbleImage);
    EXPECT_TRUE(factory.incomingMessagesBubbleImage().incoming);
    EXPECT_NE(factory.outgoingMessagesBubbleImage_light().messageBubbleImage,
        factory.outgoingMessagesBubbleImage().messageBubbleImage);
}
