// The Messages tab's list at the machine's speed, each case against the bare
// provider work in the same run (counter "ratio" = system / baseline). The
// system side is the tab's list model over the recent-chats store with the
// list view at phone size, laid out and the rows in sight measured after each
// change (the next frame then draws them).
//   LoadRecentChats/1000  the stored recent chats read into a list, bound to
//                         the model and laid out;
//                         baseline: the provider's read of the same rows.   target <= 3
//   OneNewMessage/1000    one message for a chat in the middle of the list
//                         (its row moves to the top) with the list bound;
//                         baseline: the same provider update with no list.  target <= 3
//   PaintRowsInSight/1000 the rows in sight drawn into an image (a frame);
//                         baseline: the provider's read.               reported
#include "ImBenchStore.h"
#include "ImBenchSupport.h"
#include "contacts/AlarmRowState.h"
#include "contacts/AlarmsListModel.h"
#include "contacts/AlarmsTableViewCell.h"
#include "im/providers/AlarmsProvider.h"
#include "im/store/MyDataBase.h"

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>

namespace {
AlarmRowState::Sources fixedSources()
{
    AlarmRowState::Sources sources;
    sources.toneOpen = [](const QString&) { return true; };
    sources.friendByUid = [](const QString&) { return nullptr; };
    return sources;
}

// The tab's list, at phone size and never shown; paint() draws the rows in sight.
struct BenchList {
    BenchList()
    {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.setUniformItemSizes(true);
        view.setItemDelegate(new AlarmsTableViewCell(fixedSources(), {}, &view));
        view.setModel(&model);
        view.setGeometry(0, 0, 390, 700);
        QResizeEvent resized(view.size(), QSize());
        QCoreApplication::sendEvent(&view, &resized);
    }
    // The list laid out as a shown list would after the change, and the rows
    // in sight measured (what the next frame will draw); counts them.
    void layOut()
    {
        view.doItemsLayout();
        inSight = 0;
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        for (int row = 0; row < model.rowCount(); ++row) {
            const QRect rect = view.visualRect(model.index(row));
            if (rect.top() >= view.height())
                break;
            option.rect = rect;
            benchmark::DoNotOptimize(view.itemDelegate()->sizeHint(option, model.index(row)));
            ++inSight;
        }
    }
    // The rows in sight drawn into an image.
    void paint()
    {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    AlarmsListModel model;
    QListView view;
    int inSight = 0;
};

QString uidOf(int i)
{
    return QString::number(500000 + i);
}

void fillRecentChats(AlarmsProvider& provider, int rows)
{
    for (int i = 0; i < rows; ++i)
        provider.addSingleChatMessageAlarm(uidOf(i), QStringLiteral("Friend %1").arg(i),
            imbench::messageText(i), 1, QDateTime::fromSecsSinceEpoch(1'700'000'000 + i), AlarmDto::FriendChat);
    MyDataBase::waitForWrites();
}
} // namespace

static void LoadRecentChats(benchmark::State& state)
{
    imbench::Store store;
    const int rows = int(state.range(0));
    {
        AlarmsProvider filler;
        fillRecentChats(filler, rows);
    }
    AlarmsProvider provider;
    BenchList list;
    auto bare = std::make_unique<AlarmsProvider::List>();
    auto shown = std::make_unique<AlarmsProvider::List>();
    imbench::compare(
        state, [&] { provider.loadAlarmHistory(bare.get()); },
        [&] {
            provider.loadAlarmHistory(shown.get());
            list.model.setList(shown.get());
            list.layOut();
        },
        [&] {
            list.model.setList(nullptr);
            bare = std::make_unique<AlarmsProvider::List>();
            shown = std::make_unique<AlarmsProvider::List>();
        });
    list.model.setList(nullptr);
    state.counters["rows_in_sight"] = list.inSight;
    if (shown->count() != rows)
        state.SkipWithError("the provider did not read every stored chat");
}
BENCHMARK(LoadRecentChats)->Arg(1000)->Unit(benchmark::kMillisecond);

static void OneNewMessage(benchmark::State& state)
{
    imbench::Store store;
    const int rows = int(state.range(0));
    AlarmsProvider bare;
    fillRecentChats(bare, rows);
    AlarmsProvider shown;
    shown.loadAlarmHistory(&shown.getAlarmsData());
    BenchList list;
    list.model.setList(&shown.getAlarmsData());
    list.layOut();
    int n = 0;
    const auto message = [&](AlarmsProvider& provider) {
        // Each time another chat from the middle of the list.
        const QString uid = uidOf((rows / 2 + n * 7) % rows);
        provider.updateSingleChatMessageAlarm(uid, QStringLiteral("Friend"), imbench::messageText(n),
            1, QDateTime::fromSecsSinceEpoch(1'800'000'000 + n), AlarmDto::FriendChat);
    };
    imbench::compare(
        state, [&] { message(bare); },
        [&] {
            message(shown);
            list.layOut();
        },
        [&] {
            ++n;
            MyDataBase::waitForWrites();
        });
    list.model.setList(nullptr);
}
BENCHMARK(OneNewMessage)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The rows in sight of 1,000 drawn, for reference (a frame's work, not a
// message's); baseline: the provider's read of the list.
static void PaintRowsInSight(benchmark::State& state)
{
    imbench::Store store;
    AlarmsProvider provider;
    fillRecentChats(provider, int(state.range(0)));
    BenchList list;
    list.model.setList(&provider.getAlarmsData());
    list.layOut();
    AlarmsProvider::List bare;
    imbench::compare(state, [&] { provider.loadAlarmHistory(&bare); }, [&] { list.paint(); }, [&] { bare.clear(false); });
    list.model.setList(nullptr);
}
BENCHMARK(PaintRowsInSight)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
