/*
 * Serves the web mode over loopback HTTP: the page at "/", frames at "/frame" by long polling, and
 * mouse input at "/input". publishFrame converts each frame to RGBA and queues it in `late`. Each
 * frame request first moves the frames that are due (older than the frame delay) into `shown`,
 * then answers, or waits on frameChanged. Input lines become WebEvents in a bounded queue that
 * next() drains while waiting on eventArrived. One mutex guards the event queue, the frames and
 * the counters; start() binds and launches the listening thread, and stop(), also run by the
 * destructor, joins it.
 */
#include "sim/OrchalWebServer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orchal {

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Parses "<letter>" or "<letter> <x> <y>" exactly; false on anything else.
bool parseInput(const std::string& body, char& kind, int& x, int& y) {
    if (body.empty()) return false;
    kind = body[0];
    // A lone letter is valid only for "l", so a bare "p" is rejected; for "l" the caller's x and y
    // keep their prior values.
    if (body.size() == 1) return kind == 'l';
    const char* p = body.data() + 1;
    const char* end = body.data() + body.size();
    // Each number must follow exactly one space: "m 10 20" gives x 10, y 20, while "m  10 20" and
    // "m 10 20 " fail. from_chars accepts a leading minus, so negative values pass here and are
    // judged by the caller.
    for (int* value : {&x, &y}) {
        if (p == end || *p != ' ') return false;
        ++p;
        const auto [next, ec] = std::from_chars(p, end, *value);
        if (ec != std::errc() || next == p) return false;
        p = next;
    }
    return p == end;
}

}  // namespace

struct WebServer::Impl {
    std::string title;
    int width = 0;
    int height = 0;
    httplib::Server server;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable eventArrived;
    std::condition_variable frameChanged;
    std::deque<WebEvent> events;
    std::uint64_t dropped = 0;
    // Published frames become visible to the page only this long after publishing; the constructor
    // clamps it to 0 .. kMaxFrameDelayMs.
    std::chrono::milliseconds frameDelay{0};
    // The frame the page may have now, and the frames published after it, not yet due.
    struct Frame {
        std::uint64_t number = 0;
        std::chrono::steady_clock::time_point publishedAt;
        // `shown` starts with number 0 and empty bytes, and handleFrame answers 204 for number 0,
        // so the page never receives this empty frame.
        std::shared_ptr<const std::string> bytes = std::make_shared<const std::string>();
    };
    Frame shown;
    std::deque<Frame> late;
    // Counts published frames and is pre-incremented on publish, so the first frame is 1 and 0
    // never names a frame.
    std::uint64_t frameNumber = 0;

    // Makes the newest frame that is due by `now` the shown one.
    void catchUp(std::chrono::steady_clock::time_point now) {
        // With a 100 ms delay and frames published at 0 ms and 50 ms, a call at 120 ms shows the
        // first frame and leaves the second in `late` until 150 ms.
        while (!late.empty() && late.front().publishedAt + frameDelay <= now) {
            shown = std::move(late.front());
            late.pop_front();
        }
    }

    // Queues an event; a move replaces a move still waiting at the end of the queue.
    bool push(const WebEvent& e) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            const bool move = e.event.type == WindowEvent::Type::Motion;
            // Only a move directly at the tail is replaced, so a press between two moves keeps
            // both in order. A replacement succeeds even when the queue is full.
            if (move && !events.empty() && events.back().event.type == WindowEvent::Type::Motion) {
                events.back() = e;
            } else if (events.size() >= kMaxQueuedEvents) {
                // The caller turns this into a 503 answer; droppedEvents() reports the count.
                ++dropped;
                return false;
            } else {
                events.push_back(e);
            }
        }
        eventArrived.notify_one();
        return true;
    }

    void handleInput(const httplib::Request& request, httplib::Response& response) {
        char kind = 0;
        int x = -1;
        int y = -1;
        if (!parseInput(request.body, kind, x, y)) {
            response.status = 400;
            return;
        }
        WebEvent e;
        e.event.x = x;
        e.event.y = y;
        // Moves and presses must lie inside the width x height canvas. "o" uses page coordinates,
        // which may exceed it, and "l" carries the -1 defaults.
        const bool onCanvas = x >= 0 && y >= 0 && x < width && y < height;
        switch (kind) {
            case 'p': e.event.type = WindowEvent::Type::Press; e.event.button = 1; break;
            case 'm': e.event.type = WindowEvent::Type::Motion; break;
            case 'l': e.event.type = WindowEvent::Type::Leave; break;
            case 'o':
                e.event.type = WindowEvent::Type::Press;
                e.event.button = 1;
                e.outsideCanvas = true;
                break;
            default: response.status = 400; return;
        }
        if ((kind == 'p' || kind == 'm') && !onCanvas) {
            response.status = 400;
            return;
        }
        if (kind == 'o' && (x < 0 || y < 0)) {
            response.status = 400;
            return;
        }
        // 204 once queued, 503 when the queue was full.
        response.status = push(e) ? 204 : 503;
    }

    // Answers with the frame due now when it is not the one the page has ("have"), else waits
    // for the next one up to kFrameWaitMs and answers 204 when none came.
    void handleFrame(const httplib::Request& request, httplib::Response& response) {
        std::uint64_t have = 0;
        // A missing "have" counts as 0, so any published frame is answered at once.
        if (request.has_param("have")) {
            const std::string text = request.get_param_value("have");
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), have);
            if (ec != std::errc() || end != text.data() + text.size()) {
                response.status = 400;
                return;
            }
        }
        std::shared_ptr<const std::string> bytes;
        std::uint64_t number = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameWaitMs);
            for (;;) {
                const auto now = std::chrono::steady_clock::now();
                catchUp(now);
                // Answers as soon as a real frame differs from the page's, whether newer or older.
                if ((shown.number != 0 && shown.number != have) || now >= deadline) break;
                // Woken by a new frame, or when the next late one falls due.
                const auto until = late.empty() ? deadline : std::min(deadline, late.front().publishedAt + frameDelay);
                frameChanged.wait_until(lock, until);
            }
            // Copying the shared pointer keeps the bytes alive after the lock is released, even if
            // later publishes replace `shown`.
            bytes = shown.bytes;
            number = shown.number;
        }
        response.set_header("Cache-Control", "no-store");
        if (number == 0 || number == have) {
            response.status = 204;
            return;
        }
        response.set_header("X-Frame", std::to_string(number));
        response.set_content(*bytes, "application/octet-stream");
    }
};

WebServer::WebServer(std::string title, int width, int height, int frameDelayMs) : impl_(std::make_unique<Impl>()) {
    impl_->title = std::move(title);
    impl_->width = width;
    impl_->height = height;
    impl_->frameDelay = std::chrono::milliseconds(std::clamp(frameDelayMs, 0, kMaxFrameDelayMs));
}

WebServer::~WebServer() { stop(); }

bool WebServer::start(int port) {
    Impl& m = *impl_;
    httplib::Server& s = m.server;
    // Each long poll can hold a worker for up to kFrameWaitMs, so the pool size limits how many
    // polls wait at once.
    s.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    s.set_payload_max_length(kMaxBodyBytes);
    s.set_read_timeout(kTimeoutSeconds, 0);
    s.set_write_timeout(kTimeoutSeconds, 0);
    // One request per connection: a worker never sits on an idle connection while the page's
    // next poll waits for a worker.
    s.set_keep_alive_max_count(1);
    // Only this page's own address is served: a page elsewhere that resolves its name to the
    // loopback interface (DNS rebinding) is refused.
    s.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        const std::string port = ":" + std::to_string(port_);
        if (host == kLoopback + port || host == "localhost" + port) return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        return httplib::Server::HandlerResponse::Handled;
    });
    s.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(webPageHtml(impl_->title, impl_->width, impl_->height), "text/html; charset=utf-8");
    });
    s.Get("/frame", [this](const httplib::Request& request, httplib::Response& response) {
        impl_->handleFrame(request, response);
    });
    s.Post("/input", [this](const httplib::Request& request, httplib::Response& response) {
        impl_->handleInput(request, response);
    });

    // Port 0 lets the library choose a port and return it. A fixed port is kept only if binding
    // succeeds; otherwise port_ becomes -1 and the check below rejects it.
    port_ = port == 0 ? s.bind_to_any_port(kLoopback) : (s.bind_to_port(kLoopback, port) ? port : -1);
    if (port_ <= 0) {
        error_ = "cannot listen on " + std::string(kLoopback) + ":" + std::to_string(port);
        port_ = 0;
        return false;
    }
    // The thread refers to the server inside impl_, which stays alive because the destructor's
    // stop() joins the thread first.
    m.thread = std::thread([&s] { s.listen_after_bind(); });
    // stop() ends only a server that has begun listening, so start() returns only then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
    while (!s.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!s.is_running()) {
        error_ = "the server on port " + std::to_string(port_) + " did not start listening";
        m.thread.detach();
        return false;
    }
    return true;
}

void WebServer::stop() {
    Impl& m = *impl_;
    // Does nothing when start() never launched the thread or stop() already joined it, so calling
    // it twice is harmless.
    if (!m.thread.joinable()) return;
    m.server.stop();
    m.thread.join();
}

void WebServer::publishFrame(const PixelBitmap& frame) {
    // RGBA rows as the canvas's ImageData holds them.
    auto rgba = std::make_shared<std::string>(static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height()) * 4, '\xff');
    char* out = rgba->data();
    for (std::int32_t y = 0; y < frame.height(); ++y) {
        const std::uint8_t* in = frame.row(y);
        for (std::int32_t x = 0; x < frame.width(); ++x, in += 3, out += 4) {
            // Source pixels are 3 bytes in blue, green, red order; they are swapped into the
            // canvas's red, green, blue order.
            out[0] = static_cast<char>(in[2]);
            out[1] = static_cast<char>(in[1]);
            out[2] = static_cast<char>(in[0]);
        }
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        Impl& m = *impl_;
        m.late.push_back({++m.frameNumber, std::chrono::steady_clock::now(), std::move(rgba)});
        // Beyond kMaxLateFrames, the oldest frame not yet due is dropped and never shown.
        if (m.late.size() > kMaxLateFrames) m.late.pop_front();
    }
    // notify_all, because several frame requests may be waiting at once.
    impl_->frameChanged.notify_all();
}

std::uint64_t WebServer::frameNumber() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Counts every published frame, including those still waiting to fall due.
    return impl_->frameNumber;
}

bool WebServer::next(int timeoutMs, WebEvent& out) {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    // The predicate also returns at once for events queued before the call. On timeout the method
    // returns false and leaves `out` untouched.
    if (!m.eventArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m.events.empty(); }))
        return false;
    out = m.events.front();
    m.events.pop_front();
    return true;
}

std::uint64_t WebServer::droppedEvents() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->dropped;
}

}  // namespace orchal
