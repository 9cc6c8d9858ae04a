#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "net/Link.hpp"

// A bad connection made on purpose, for tests, benchmarks and the autoplay:
// wraps a Link and holds back what is sent through it by half a round trip
// (plus a random jitter), so one shim at each end makes the whole round
// trip. Of the packets on the Inputs channel, a share is lost, a share sent
// twice and a share held back long enough to arrive after later ones;
// Control packets are only delayed and stay in order, as reliable ones do.
// Random from a seed, time from a clock function: the same seed and clock
// give the same run.
class LinkShim : public Link {
public:
    struct Settings {
        double roundTripMs = 0;
        // Up to this much more, at random, each way.
        double jitterMs = 0;
        // Shares of the Inputs channel's packets, 0..1.
        double loss = 0;
        double duplicate = 0;
        double reorder = 0;
        std::uint32_t seed = 1;

        // The usual bad connection: the given round trip and loss, with a
        // few duplicates and reordered packets and a little jitter.
        static Settings lossy(double roundTripMs = 120, double loss = 0.10, std::uint32_t seed = 1);
    };

    LinkShim(std::unique_ptr<Link> inner, Settings settings, std::function<double()> secondsNow);
    // Sends what is still held back, so nothing is lost by closing.
    ~LinkShim() override;

    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override;
    std::vector<Event> poll() override;
    // Done after what was sent before it arrived.
    void disconnect() override;
    std::uint64_t packetsDropped() const override { return inner_->packetsDropped(); }
    // Held back as send() is; a cut comes after what was sent before it.
    void sendTo(std::uint32_t caller, Channel channel,
                const std::vector<std::uint8_t>& bytes) override;
    void keep(std::uint32_t caller) override { inner_->keep(caller); }
    void cut(std::uint32_t caller) override;

    Link& inner() { return *inner_; }
    // From now on (a connection that gets worse or better); the seed stays.
    void change(const Settings& settings) { settings_ = settings; }

private:
    struct Held {
        Channel channel;
        std::vector<std::uint8_t> bytes;
        // To one caller only; or, with cut, letting it go.
        std::optional<std::uint32_t> caller;
        bool cut = false;
    };
    double unit();
    double oneWaySeconds();
    void hold(double at, Held held);
    void holdSent(Held held);
    void deliver(const Held& due);
    void sendDue(double until);

    std::unique_ptr<Link> inner_;
    Settings settings_;
    std::function<double()> now_;
    std::mt19937 random_;
    // By the time they are due, then in the order sent.
    std::map<std::pair<double, std::uint64_t>, Held> held_;
    std::uint64_t sent_ = 0;
    double lastControlAt_ = 0;
    bool closing_ = false;
    bool closed_ = false;
};
