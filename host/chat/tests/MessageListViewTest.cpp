// The message list has only the rows in and near sight measured: the others
// keep an estimate until they come near, and replacing an estimate with the
// real size never moves what the reader sees.
#include "chat/MessageCell.h"
#include "harness/TestSupport.h"
#include "ui/ListModel.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
const QString kMe = QStringLiteral("400001");
const QString kPeer = QStringLiteral("400002");

class Rows : public MessageRowSource {
public:
    Rows() { chat.senderId = kMe; }
    const MessageRowContext& rowContext() const override { return chat; }
    MessagesFlowLayout& flowLayout() override { return layout; }
    MessageRowMetrics metricsFor(const CVXMessage& m) const override
    {
        MessageRowMetrics metrics;
        metrics.cellTopLabelHeight = MessageRows::timeLabelHeight(m);
        metrics.cellBottomLabelHeight = MessageRows::statusHeight(m, chat);
        return metrics;
    }
    QImage avatarFor(const CVXMessage&) const override { return {}; }
    QImage mediaImageFor(const CVXMessage&) const override { return {}; }

    MessageRowContext chat;
    MessagesFlowLayout layout;
};

// Texts whose estimates miss their measured size both ways: emoji, ideographs,
// long words and short lines.
QString textOf(int n)
{
    static const QString texts[] = { QStringLiteral("😀😀😀 ok"), QStringLiteral("好的，明天见，我们在车站门口等你🎉"),
        QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), QStringLiteral("one\ntwo\nthree") };
    return texts[n % 5] + QString::number(n);
}

struct MessageList {
    MessageList(int count)
    {
        delegate.watch(&model);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        QList<ListRow> rows;
        for (int i = 0; i < count; ++i) {
            auto m = std::make_shared<CVXMessage>(i % 3 ? kPeer : kMe, QStringLiteral("Fay"),
                QDateTime::fromSecsSinceEpoch(1700000000 + i), textOf(i), 0);
            m->fingerPrintOfProtocal = QStringLiteral("fp-%1").arg(i);
            m->showTopTime = i % 7 == 0;
            ListRow row;
            row.key = m->fingerPrintOfProtocal;
            row.set(MessageCellDelegate::MessageRole, QVariant::fromValue(m));
            rows << row;
        }
        model.resetRows(rows);
        view.resize(390, 600);
        view.show();
    }
    QModelIndex at(int row) const { return model.index(row); }
    int contentTop(int row) const { return view.visualRect(at(row)).top() + view.verticalScrollBar()->value(); }
    // The rows whose box meets the viewport.
    QList<int> rowsInSight() const
    {
        QList<int> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            if (view.visualRect(at(r)).intersects(view.viewport()->rect()))
                rows << r;
        return rows;
    }

    Rows source;
    ListModel model { nullptr };
    MessageCellDelegate delegate { source };
    MessageListView view;
};
} // namespace

TEST(MessageListView, MeasuresOnlyTheRowsInSightAndKeepsTheReadersPlace)
{
    MessageList list(400);
    const int shapedBefore = MessagesBubblesSizeCalculator::shapedTextCount();
    list.view.layOutAtBottom();
    QScrollBar* bar = list.view.verticalScrollBar();

    // At the bottom: the newest row ends where the view ends, every row in
    // sight has its real size, and few rows besides were measured.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(list.view.visualRect(list.at(399)).bottom(), list.view.viewport()->height() - 1);
    for (int row : list.rowsInSight())
        EXPECT_FALSE(list.delegate.isEstimated(list.at(row))) << "row " << row;
    EXPECT_TRUE(list.delegate.isEstimated(list.at(200)));
    EXPECT_LT(list.delegate.measureCount(), 60);
    EXPECT_LT(MessagesBubblesSizeCalculator::shapedTextCount() - shapedBefore, 60);

    // Scrolled into estimated rows: the row the scroll brought to the top of
    // the view stays where the estimates put it while the rows around it get
    // their real sizes; a second look measures nothing more.
    for (const int target : { bar->maximum() / 2, bar->maximum() / 5, bar->maximum() / 9 }) {
        int row = 0;
        while (row < 399 && list.contentTop(row + 1) <= target)
            ++row;
        const int offsetInRow = target - list.contentTop(row);
        ASSERT_TRUE(list.delegate.isEstimated(list.at(row))) << "row " << row;
        bar->setValue(target);
        EXPECT_EQ(list.view.visualRect(list.at(row)).top(), -offsetInRow) << "row " << row;
        for (int shown : list.rowsInSight())
            EXPECT_FALSE(list.delegate.isEstimated(list.at(shown))) << "row " << shown;
        const int measured = list.delegate.measureCount();
        list.view.doItemsLayout();
        EXPECT_EQ(list.delegate.measureCount(), measured);
        EXPECT_EQ(list.view.visualRect(list.at(row)).top(), -offsetInRow);
    }

    // Rows measured as they came into sight, for a person to look at.
    bar->setValue(bar->maximum() / 3);
    testsupport::screenshot(&list.view, QStringLiteral("message-list-scrolled"));

    // Back at the bottom, and a width change: all sizes are new, and the
    // list still ends at its newest row.
    list.view.layOutAtBottom();
    list.view.resize(330, 600);
    list.view.layOutAtBottom();
    EXPECT_EQ(list.view.visualRect(list.at(399)).bottom(), list.view.viewport()->height() - 1);
    for (int row : list.rowsInSight())
        EXPECT_FALSE(list.delegate.isEstimated(list.at(row))) << "row " << row;
}
