/*
 * Records every pointer event on an X display through XRECORD. A thread blocks inside
 * XRecordEnableContext and calls intercept for each recorded block. intercept stores the events
 * under the mutex and wakes waiters, and the accessors read or copy them under the same mutex. The
 * constructor returns once recording has started or five seconds have passed, and the destructor
 * stops the context before it joins the thread.
 */
#include "tests/gui/PointerRecorder.h"

// Renames Xlib's Region while its headers are read, so it does not clash with the program's
// Region.
#define Region XlibRegion
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#undef Region

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct PointerRecorder::Impl {
    Display* control = nullptr;
    // Used only by the recording thread, which stays blocked in XRecordEnableContext, so control
    // requests go over the other connection.
    Display* data = nullptr;
    XRecordContext context = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    std::vector<PointerEvent> events;
    std::function<void()> onPress;

    static void intercept(XPointer closure, XRecordInterceptData* data) {
        auto* self = reinterpret_cast<Impl*>(closure);
        if (data->category == XRecordStartOfData) {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->started = true;
            self->changed.notify_all();
        } else if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
            const auto* event = reinterpret_cast<const xEvent*>(data->data);
            // Clears the high bit, which X sets on events sent with SendEvent.
            const int type = event->u.u.type & 0x7F;
            const Point at{event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY};
            const PointerEvent::Kind kind = type == ButtonPress     ? PointerEvent::Kind::kPress
                                            : type == ButtonRelease ? PointerEvent::Kind::kRelease
                                                                    : PointerEvent::Kind::kMove;
            // Copied under the lock but run after it is released, so the action can call this
            // recorder's methods without deadlocking.
            std::function<void()> action;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                self->events.push_back({kind, at});
                if (kind == PointerEvent::Kind::kPress) action = self->onPress;
                self->changed.notify_all();
            }
            if (action) action();
        }
        // Each block is freed, start-of-data and too-short blocks included.
        XRecordFreeData(data);
    }
};

PointerRecorder::PointerRecorder(const std::string& display) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.control = XOpenDisplay(display.c_str());
    d.data = XOpenDisplay(display.c_str());
    if (!d.control || !d.data) return;
    XRecordRange* range = XRecordAllocRange();
    // Event codes 4 to 6 are ButtonPress, ButtonRelease and MotionNotify.
    range->device_events.first = ButtonPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    d.context = XRecordCreateContext(d.control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(d.control, False);
    // With no context no thread starts, and ready() stays false.
    if (!d.context) return;
    d.thread = std::thread([&d] { XRecordEnableContext(d.data, d.context, &Impl::intercept, reinterpret_cast<XPointer>(&d)); });
    std::unique_lock<std::mutex> lock(d.mutex);
    d.changed.wait_for(lock, std::chrono::seconds(5), [&d] { return d.started; });
}

PointerRecorder::~PointerRecorder() {
    Impl& d = *impl_;
    if (d.thread.joinable()) {
        // Disabling the context makes XRecordEnableContext return on the thread, so join can
        // finish.
        XRecordDisableContext(d.control, d.context);
        XSync(d.control, False);
        d.thread.join();
    }
    if (d.context) XRecordFreeContext(d.control, d.context);
    if (d.data) XCloseDisplay(d.data);
    if (d.control) XCloseDisplay(d.control);
}

bool PointerRecorder::ready() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->started;
}

std::vector<PointerEvent> PointerRecorder::events() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->events;
}

std::size_t PointerRecorder::count() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->events.size();
}

bool PointerRecorder::waitUntil(const std::function<bool(const std::vector<PointerEvent>&)>& holds, int ms) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return holds(impl_->events); });
}

void PointerRecorder::onPress(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->onPress = std::move(action);
}
