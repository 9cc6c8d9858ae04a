/*
 * Both ends share one Wire, which holds an inbox and an open flag for each: send() appends to the
 * other end's inbox and poll() empties the caller's own. Shared ownership keeps the Wire alive
 * until the second end is gone. Nothing locks it, so both ends belong on one thread.
 */
#include "net/MemoryLink.hpp"

#include <array>

struct MemoryLink::Wire {
    // What each end has yet to poll.
    std::array<std::vector<Event>, 2> inbox;
    std::array<bool, 2> open{true, true};

    std::vector<Event>& to(int end) { return inbox[static_cast<std::size_t>(end)]; }
    bool isOpen(int end) const { return open[static_cast<std::size_t>(end)]; }
};

std::pair<std::unique_ptr<MemoryLink>, std::unique_ptr<MemoryLink>> MemoryLink::pair() {
    auto wire = std::make_shared<Wire>();
    for (auto& inbox : wire->inbox) {
        inbox.push_back(Event{Event::Type::Connected, Channel::Control, {}});
    }
    // The constructor is private, out of make_unique's reach.
    return {std::unique_ptr<MemoryLink>(new MemoryLink(wire, 0)),
            std::unique_ptr<MemoryLink>(new MemoryLink(wire, 1))};
}

MemoryLink::MemoryLink(std::shared_ptr<Wire> wire, int end) : wire_(std::move(wire)), end_(end) {}

MemoryLink::~MemoryLink() {
    disconnect();
}

void MemoryLink::send(Channel channel, const std::vector<std::uint8_t>& bytes) {
    if (wire_->isOpen(end_) && wire_->isOpen(1 - end_)) {
        wire_->to(1 - end_).push_back(Event{Event::Type::Received, channel, bytes});
    }
}

std::vector<Link::Event> MemoryLink::poll() {
    std::vector<Event> events;
    if (wire_->isOpen(end_)) {
        events.swap(wire_->to(end_));
    }
    return events;
}

void MemoryLink::disconnect() {
    // The destructor calls this again after an explicit disconnect, which must not queue a second
    // Disconnected.
    if (!wire_->isOpen(end_)) {
        return;
    }
    wire_->open[static_cast<std::size_t>(end_)] = false;
    wire_->to(end_).clear();
    if (wire_->isOpen(1 - end_)) {
        // Queued behind the packets already sent, so the other end still gets those first.
        wire_->to(1 - end_).push_back(Event{Event::Type::Disconnected, Channel::Control, {}});
    }
}
