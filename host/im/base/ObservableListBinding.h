#pragma once
// Shows an observable list in a ListModel: the model starts with the list's
// rows, then replays each notice at the index it carries, so an added,
// replaced or removed row redraws that row only. A notice without an index,
// a refill or a count change takes the list's rows again. Removes its
// observer when destroyed. Main thread only.
#include "im/base/NSMutableArrayObservableEx.h"
#include "ui/ListModel.h"

#include <QPointer>
#include <functional>

template <typename T> class ObservableListBinding {
public:
    using ToRow = std::function<ListRow(const T&)>;

    ObservableListBinding(NSMutableArrayObservableEx<T>& list, ListModel* model, ToRow toRow)
        : list_(list)
        , model_(model)
        , toRow_(std::move(toRow))
    {
        reload();
        observer_ = makeObserver(IndexedObserverCallback([this](const QVariant& kind, const QVariant& extra,
                                                             qsizetype index) { apply(kind.toInt(), extra, index); }));
        list_.addObserver(observer_);
    }
    ~ObservableListBinding() { list_.removeObserver(observer_); }
    ObservableListBinding(const ObservableListBinding&) = delete;
    ObservableListBinding& operator=(const ObservableListBinding&) = delete;

private:
    void apply(int kind, const QVariant& extra, qsizetype index)
    {
        if (!model_)
            return;
        const int row = int(index);
        bool applied = false;
        switch (kind) {
        case ChangeKind::Added:
            applied = index >= 0 && model_->insertRowAt(row, toRow_(extra.value<T>()));
            break;
        case ChangeKind::Replaced:
            applied = index >= 0 && model_->replaceRowAt(row, toRow_(extra.value<T>()));
            break;
        case ChangeKind::Removed:
            applied = index >= 0 && model_->removeRowAt(row);
            break;
        case ChangeKind::Cleared:
            model_->resetRows({});
            applied = true;
            break;
        default:
            break;
        }
        if (!applied)
            reload();
    }
    void reload()
    {
        if (!model_)
            return;
        QList<ListRow> rows;
        rows.reserve(list_.count());
        for (const T& value : list_.getDataList())
            rows.append(toRow_(value));
        model_->resetRows(rows);
    }

    NSMutableArrayObservableEx<T>& list_;
    QPointer<ListModel> model_;
    ToRow toRow_;
    ObserverHandle observer_;
};
