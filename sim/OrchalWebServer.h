#pragma once
// The orchal program's web mode: a small HTTP server on the loopback interface that serves the
// game as a web page. The page holds a canvas of the frame's size at its top-left corner, shows
// every frame pixel for pixel (raw RGBA bytes, put on the canvas unchanged; a request for the next
// frame waits until there is one, so a change reaches the page at once) and sends the mouse back: presses
// and moves on the canvas arrive here as the same events the X11 window delivers, presses
// elsewhere on the page as `outsideCanvas` presses. Everything it accepts is bounded: request
// bodies, the queue of events not yet taken, the number of connections served at once. With a
// frame delay every frame reaches the page that much after it was drawn, as in a slow browser.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/PixelBitmap.h"
#include "sim/OrchalWindow.h"

namespace orchal {

struct WebEvent {
    WindowEvent event;
    bool outsideCanvas = false;  // a press on the page outside the canvas (page coordinates)
};

class WebServer {
public:
    static constexpr std::size_t kMaxBodyBytes = 64;
    static constexpr std::size_t kMaxQueuedEvents = 64;
    static constexpr int kWorkerThreads = 4;
    static constexpr int kTimeoutSeconds = 5;
    // How long a request for a newer frame waits before it is answered "no change".
    static constexpr int kFrameWaitMs = 1000;
    static constexpr int kMaxFrameDelayMs = 5000;
    // Frames drawn but not yet due for the page; beyond this the oldest is never shown.
    static constexpr std::size_t kMaxLateFrames = 8;

    // `title` becomes the document title; the canvas is width x height; each frame is served
    // `frameDelayMs` (0 to kMaxFrameDelayMs) after it was published.
    WebServer(std::string title, int width, int height, int frameDelayMs = 0);
    ~WebServer();  // stops serving and joins the server thread
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Listens on 127.0.0.1 at `port` (0: any free port). False with error() when it cannot.
    bool start(int port);
    int port() const { return port_; }
    const std::string& error() const { return error_; }
    void stop();

    // A new frame for the page (the canvas's size); its number goes up by one.
    void publishFrame(const PixelBitmap& frame);
    std::uint64_t frameNumber() const;
    // Waits up to timeoutMs for the next mouse event from the page.
    bool next(int timeoutMs, WebEvent& out);
    // Events refused because the queue was full.
    std::uint64_t droppedEvents() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::string error_;
};

// The page: the canvas at the top-left corner of the page, its script, `title` as its title.
std::string webPageHtml(const std::string& title, int width, int height);

}  // namespace orchal
