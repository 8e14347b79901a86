#pragma once
// The GUI's event loop as the core reaches it: handle every pending event, never block.

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void pumpPending() = 0;
};

// A pump for code that runs without a GUI.
class NullEventPump final : public EventPump {
public:
    void pumpPending() override {}
};
