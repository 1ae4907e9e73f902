#pragma once
// The root apps' navigator: a stack of pages (the first is the home), pushed
// and popped with an optional result, and overlays (modal sheets and dialogs)
// laid over the whole navigator that close like routes: pop() closes the top
// overlay first. A page handed over is owned by the navigator and deleted when
// popped. A navigator that goes closes its routes: every sheet, dialog or
// page still awaited gets the "dismissed" result (an invalid value), so no
// caller waits for ever. It keeps the engine it was made in (EngineRef), so
// taps on its pages reach that engine. Main thread only.
#include <QPointer>
#include <QStackedLayout>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

namespace shell {

class Navigator : public QWidget {
public:
    using ResultCallback = std::function<void(const QVariant& result)>;
    // Decides a system back on its page: true lets the navigator pop the page.
    using BackGuard = std::function<bool()>;

    explicit Navigator(QWidget* home, QWidget* parent = nullptr);
    ~Navigator() override;

    void push(QWidget* page, ResultCallback onPop = {});
    // Opens an overlay over the navigator (a sheet or a dialog).
    void present(QWidget* overlay, ResultCallback onClose = {});
    // Closes the top overlay, else the top page above the home; false when
    // there is nothing to close.
    bool pop(const QVariant& result = {});
    bool canPop() const;
    // A replacing push: `page` takes the place of `current` when that is the
    // top page, and the route's pop callback goes with it (whoever waits for
    // the route hears when the replacement is popped). False, and `page`
    // deleted, when `current` is not on top.
    bool replace(QWidget* current, QWidget* page);
    // Closes every overlay and every page above the home, newest first.
    void popToHome();
    // A page that decides the system back itself (or refuses it); none for
    // pages that pop as usual.
    void setBackGuard(QWidget* page, BackGuard guard);
    // The system back: closes the top overlay, else asks the top page's guard
    // and pops it when allowed. True when the back was handled here (popped
    // or refused by a guard); false when there is nothing to pop.
    bool maybePop();
    int depth() const { return int(pages_.size()); }
    int overlayCount() const { return int(overlays_.size()); }
    QWidget* top() const;
    QWidget* home() const { return pages_.empty() ? nullptr : pages_.front().page.data(); }
    QList<QWidget*> pages() const;
    // Passes a language change on to every page (QEvent::LanguageChange).
    void retranslatePages();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Route {
        QPointer<QWidget> page;
        ResultCallback onPop;
        BackGuard guard;
    };

    QStackedLayout* stack_;
    std::vector<Route> pages_;
    std::vector<Route> overlays_;
};

} // namespace shell
