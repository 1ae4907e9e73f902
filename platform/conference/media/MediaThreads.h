#pragma once
// The threads of the conference's media, all joined before the program ends.
//
// GStreamer runs each pipeline's streams on threads of GLib's shared pool,
// which outlive the pipeline: a thread whose stream stopped waits there for
// other work, and ends on its own up to a quarter of a minute later, maybe
// while the process exits. A thread that ran the DTLS element holds OpenSSL's
// state of its own, which OpenSSL's clean-up at exit frees as well as the
// thread's end: the two together free it twice. Here each stream of our
// pipelines gets a thread of its own, which stopping the stream joins; what
// still runs when the application object goes (a call open as the app quits)
// is stopped then, and GLib's idle threads are ended and waited for.
// Main thread only, but for takeStreamThread (any thread).
#include <functional>

typedef struct _GstMessage GstMessage;

namespace conference::media {

// From a pipeline bus's sync handler: a stream's task about to start gets a
// thread that its stop joins. True when the message was that.
bool takeStreamThread(GstMessage* message);

// Something running that must stop before the program ends: `stop` is called
// when the application object goes, unless the owner ended first; the last
// made is stopped first.
class StopAtExit {
public:
    explicit StopAtExit(std::function<void()> stop);
    ~StopAtExit();
    StopAtExit(const StopAtExit&) = delete;
    StopAtExit& operator=(const StopAtExit&) = delete;

private:
    std::function<void()> stop_;
};

// Once, as the backend starts: the stops at exit are armed.
void stopMediaAtExit();

} // namespace conference::media
