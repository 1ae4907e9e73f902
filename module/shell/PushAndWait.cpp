#include "PushAndWait.h"

#include "Navigator.h"

#include <QPointer>
#include <coroutine>

namespace shell {
namespace {

struct PopAwaiter {
    QPointer<Navigator> navigator;
    QWidget* page;
    QVariant result;
    bool overlay = false;
    bool await_ready() const noexcept { return !navigator; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto done = [this, handle](const QVariant& value) {
            result = value;
            handle.resume();
        };
        if (overlay)
            navigator->present(page, std::move(done));
        else
            navigator->push(page, std::move(done));
    }
    QVariant await_resume()
    {
        if (!navigator && page && !page->parentWidget())
            delete page; // never pushed
        return std::move(result);
    }
};

} // namespace

QCoro::Task<QVariant> pushAndWait(Navigator* navigator, QWidget* page)
{
    PopAwaiter awaiter { navigator, page, {} };
    co_return co_await awaiter;
}

QCoro::Task<QVariant> presentAndWait(Navigator* navigator, QWidget* page)
{
    PopAwaiter awaiter { navigator, page, {}, true };
    co_return co_await awaiter;
}

} // namespace shell
