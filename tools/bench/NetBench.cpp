#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "net/LinkShim.hpp"
#include "net/MemoryLink.hpp"
#include "net/NetDrill.hpp"

namespace {

// What ENet and UDP over IPv4 add to each packet the session sends, in
// bytes (ENet 1.3's protocol.h; every send is flushed as its own datagram):
// IPv4 20 + UDP 8, ENet's header 2 (4 with the sent time a reliable command
// carries), and the command: 8 for an unreliable send (command header 4,
// sequence number 2, length 2), 6 for a reliable one (header 4, length 2).
constexpr double udpIpBytes = 28;
constexpr double unreliableOverhead = udpIpBytes + 2 + 8;
constexpr double reliableOverhead = udpIpBytes + 4 + 6;
// Each reliable packet received is acknowledged: a datagram of header 4 and
// acknowledge command 8 going the other way.
constexpr double acknowledgementBytes = udpIpBytes + 4 + 8;
// ENet pings a peer it sent nothing reliable to for 500 ms: with checksums
// once a second, about one ping (header 4 + command 4) and its
// acknowledgement a second each way.
constexpr double keepAliveBytesPerSecond = (udpIpBytes + 4 + 4) + acknowledgementBytes;

constexpr std::uint32_t matchFrames = 2 * 60 * 60;

struct Traffic {
    double payload = 0;
    double control = 0;
    double inputs = 0;

    Traffic since(const Traffic& before) const {
        return {payload - before.payload, control - before.control, inputs - before.inputs};
    }
};

// Counts what a session sends, before the shim loses any of it: what its
// end of a real link would put on the wire.
class CountingLink : public Link {
public:
    explicit CountingLink(std::unique_ptr<Link> inner) : inner_(std::move(inner)) {}

    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override {
        (channel == Channel::Control ? sent.control : sent.inputs) += 1;
        sent.payload += static_cast<double>(bytes.size());
        inner_->send(channel, bytes);
    }
    std::vector<Event> poll() override { return inner_->poll(); }
    void disconnect() override { inner_->disconnect(); }

    Traffic sent;

private:
    std::unique_ptr<Link> inner_;
};

double wireBytes(const Traffic& from, const Traffic& to, double seconds) {
    return from.payload + from.control * reliableOverhead + from.inputs * unreliableOverhead +
           to.control * acknowledgementBytes + keepAliveBytesPerSecond * seconds;
}

// Two sessions over a shim of the given round trip (ms) and loss (%), a
// whole two-minute match at 60 frames a second on virtual time.
void NetLockstepMatch(benchmark::State& state) {
    const double roundTrip = static_cast<double>(state.range(0));
    const double loss = static_cast<double>(state.range(1)) / 100;
    for (auto _ : state) {
        NetDrill* drillSeen = nullptr;
        auto clock = [&drillSeen] { return drillSeen->now(); };
        auto [hostEnd, guestEnd] = MemoryLink::pair();
        LinkShim::Settings hostShim = LinkShim::Settings::lossy(roundTrip, loss, 11);
        LinkShim::Settings guestShim = LinkShim::Settings::lossy(roundTrip, loss, 12);
        auto hostCount = std::make_unique<CountingLink>(
            std::make_unique<LinkShim>(std::move(hostEnd), hostShim, clock));
        auto guestCount = std::make_unique<CountingLink>(
            std::make_unique<LinkShim>(std::move(guestEnd), guestShim, clock));
        CountingLink& hostLink = *hostCount;
        CountingLink& guestLink = *guestCount;
        NetDrill drill({}, std::move(hostCount), std::move(guestCount));
        drillSeen = &drill;

        if (!drill.connect(10)) {
            state.SkipWithError("the sessions did not connect");
            return;
        }
        const Traffic before[2] = {hostLink.sent, guestLink.sent};
        const double startedAt = drill.now();
        const bool finished = drill.play(matchFrames, 3 * 60);
        const double seconds = drill.now() - startedAt;
        const Traffic out[2] = {hostLink.sent.since(before[0]), guestLink.sent.since(before[1])};

        const bool matched = finished && drill.side(0).world == drill.side(1).world &&
                             drill.host().phase() != NetSession::Phase::Ended &&
                             drill.guest().phase() != NetSession::Phase::Ended;
        state.counters["delay_frames"] = drill.side(0).start ? drill.side(0).start->delayFrames : 0;
        state.counters["rtt_measured_ms"] = drill.host().roundTripMs().value_or(-1);
        state.counters["host_to_guest_Bps"] = out[0].payload / seconds;
        state.counters["guest_to_host_Bps"] = out[1].payload / seconds;
        state.counters["host_to_guest_wire_Bps"] = wireBytes(out[0], out[1], seconds) / seconds;
        state.counters["guest_to_host_wire_Bps"] = wireBytes(out[1], out[0], seconds) / seconds;
        state.counters["host_packets_per_s"] = (out[0].control + out[0].inputs) / seconds;
        state.counters["longest_stall_ms"] =
            1000 * std::max(drill.side(0).longestStall, drill.side(1).longestStall);
        state.counters["stall_after_1s_ms"] = 1000 * std::max(drill.side(0).longestStallAfterStart,
                                                              drill.side(1).longestStallAfterStart);
        state.counters["checksums_matched"] = matched ? 1 : 0;
        state.counters["dropped"] = static_cast<double>(drill.host().stats().packetsDropped +
                                                        drill.guest().stats().packetsDropped);
    }
}

BENCHMARK(NetLockstepMatch)
    ->ArgNames({"rtt_ms", "loss_pct"})
    ->ArgsProduct({{0, 60, 120, 200}, {0, 5, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
