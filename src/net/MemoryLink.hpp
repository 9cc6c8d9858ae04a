#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "net/Link.hpp"

// Two Links joined in this process, for tests and benchmarks: what one end
// sends the other polls, at once and in order, on both channels. Each end
// polls Connected first; an end that disconnects or is destroyed makes the
// other poll Disconnected.
class MemoryLink : public Link {
public:
    static std::pair<std::unique_ptr<MemoryLink>, std::unique_ptr<MemoryLink>> pair();
    ~MemoryLink() override;

    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override;
    std::vector<Event> poll() override;
    void disconnect() override;

private:
    struct Wire;
    MemoryLink(std::shared_ptr<Wire> wire, int end);

    std::shared_ptr<Wire> wire_;
    int end_;
};
