#include "MediaThreads.h"

#include "os/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <gst/gst.h>
#include <thread>

namespace {

// A task pool whose every task has a thread of its own, joined when the task
// is: the thread, and OpenSSL's state of it, are gone once the stream stops.
struct JoinedTaskPool {
    GstTaskPool parent;
};
struct JoinedTaskPoolClass {
    GstTaskPoolClass parent_class;
};

G_DEFINE_TYPE(JoinedTaskPool, joined_task_pool, GST_TYPE_TASK_POOL)

struct Job {
    GstTaskPoolFunction run;
    gpointer data;
};

void joined_task_pool_class_init(JoinedTaskPoolClass* klass)
{
    GstTaskPoolClass* pool = GST_TASK_POOL_CLASS(klass);
    pool->prepare = [](GstTaskPool*, GError**) { };
    pool->cleanup = [](GstTaskPool*) { };
    pool->push = [](GstTaskPool*, GstTaskPoolFunction run, gpointer data, GError** error) -> gpointer {
        return g_thread_try_new(
            "stream",
            [](gpointer job) -> gpointer {
                const Job task = *static_cast<Job*>(job);
                delete static_cast<Job*>(job);
                task.run(task.data);
                return nullptr;
            },
            new Job { run, data }, error);
    };
    pool->join = [](GstTaskPool*, gpointer thread) {
        if (thread)
            g_thread_join(static_cast<GThread*>(thread));
    };
    // A task dropped without a join: its thread ends by itself.
    pool->dispose_handle = [](GstTaskPool*, gpointer thread) {
        if (thread)
            g_thread_unref(static_cast<GThread*>(thread));
    };
}

void joined_task_pool_init(JoinedTaskPool*) { }

GstTaskPool* joinedPool()
{
    static GstTaskPool* const pool = [] {
        auto* made = GST_TASK_POOL(g_object_new(joined_task_pool_get_type(), nullptr));
        GST_OBJECT_FLAG_SET(made, GST_OBJECT_FLAG_MAY_BE_LEAKED);
        return made;
    }();
    return pool;
}

QList<std::function<void()>*>& running()
{
    static QList<std::function<void()>*> stops;
    return stops;
}

// Before the application object goes: whatever still runs stops, and GLib's
// idle threads (the DTLS element's timers run on one) end. A thread leaves
// the idle count as it ends, a moment before it is gone: the wait is bounded.
void stopEverything()
{
    const QList<std::function<void()>*> left = running();
    if (!left.isEmpty())
        Log::info(QStringLiteral("[ConferaMeet] %1 media pipelines still run at exit: stopped").arg(left.size()));
    // The last started first: a microphone's feed before the pipeline it feeds.
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        if (running().contains(*it))
            (**it)();
    g_thread_pool_set_max_unused_threads(0);
    g_thread_pool_stop_unused_threads();
    QElapsedTimer waited;
    waited.start();
    while (g_thread_pool_get_num_unused_threads() > 0 && waited.elapsed() < 2000)
        std::this_thread::yield();
}

} // namespace

namespace conference::media {

bool takeStreamThread(GstMessage* message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS)
        return false;
    GstStreamStatusType type;
    GstElement* owner = nullptr;
    gst_message_parse_stream_status(message, &type, &owner);
    const GValue* object = gst_message_get_stream_status_object(message);
    if (type == GST_STREAM_STATUS_TYPE_CREATE && object && G_VALUE_HOLDS(object, GST_TYPE_TASK))
        gst_task_set_pool(GST_TASK(g_value_get_object(object)), joinedPool());
    return true;
}

StopAtExit::StopAtExit(std::function<void()> stop)
    : stop_(std::move(stop))
{
    running().append(&stop_);
}

StopAtExit::~StopAtExit()
{
    running().removeOne(&stop_);
}

void stopMediaAtExit()
{
    static const bool armed = [] {
        qAddPostRoutine(stopEverything);
        return true;
    }();
    (void)armed;
}

} // namespace conference::media
