#pragma once
// An observable model: listeners are called synchronously, in the order they
// were added, on the UI thread. Disposing drops the listeners; disposing
// again does nothing. UI thread only.
#include <functional>
#include <map>

namespace browser {

class ChangeNotifier {
public:
    using ListenerId = int;
    ChangeNotifier() = default;
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;
    virtual ~ChangeNotifier() = default;

    ListenerId addListener(std::function<void()> listener)
    {
        listeners_.emplace(++next_, std::move(listener));
        return next_;
    }
    void removeListener(ListenerId id) { listeners_.erase(id); }
    // A listener removed (or added) by another listener during the round is
    // skipped (or waits for the next round).
    void notifyListeners()
    {
        const int last = next_;
        for (int id = 1; id <= last; ++id) {
            auto it = listeners_.find(id);
            if (it != listeners_.end()) {
                auto call = it->second;
                call();
            }
        }
    }
    virtual void dispose() { listeners_.clear(); }
    bool hasListeners() const { return !listeners_.empty(); }

private:
    std::map<ListenerId, std::function<void()>> listeners_;
    ListenerId next_ = 0;
};

} // namespace browser
