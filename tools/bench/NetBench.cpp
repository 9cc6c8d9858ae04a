#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "level/LevelArena.hpp"
#include "match/ComputerPlayer.hpp"
#include "net/LinkShim.hpp"
#include "net/MemoryLink.hpp"
#include "rollback/Rollback.hpp"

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

double processorSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The share p (0..1) of the values lie at or below it; 0 for none.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// Two minutes played with rollback over a shim of the given round trip (ms)
// and loss (%), on virtual time: a computer on each side, each reading its
// own side's simulation of the game's arena. Each update (receive, go back and play again, play,
// send) is timed.
void NetRollbackMatch(benchmark::State& state) {
    const double roundTrip = static_cast<double>(state.range(0));
    const double loss = static_cast<double>(state.range(1)) / 100;
    static const auto arena = std::make_shared<const sim::Arena>(
        LevelArena::read(std::string(VESPERKIN_SOURCE_DIR) + "/assets/Cloister.tmx"));
    for (auto _ : state) {
        sim::MatchConfig config;
        config.seed = 11;
        config.frames = matchFrames;
        std::array<ComputerPlayer, 2> computers{
            ComputerPlayer(0, ComputerLevel::named("hard"), 23),
            ComputerPlayer(1, ComputerLevel::named("hard"), 24)};
        std::array<CountingLink*, 2> counted{};
        rollback::RollbackDrill::Options options;
        options.shim = LinkShim::Settings::lossy(roundTrip, loss, 11);
        options.input = [&computers](int slot, const sim::MatchSimulation& match) {
            return computers[static_cast<std::size_t>(slot)].input(match);
        };
        options.wrap = [&counted](int slot, std::unique_ptr<Link> link) -> std::unique_ptr<Link> {
            auto counting = std::make_unique<CountingLink>(std::move(link));
            counted[static_cast<std::size_t>(slot)] = counting.get();
            return counting;
        };
        options.processorSeconds = processorSeconds;
        rollback::RollbackDrill drill(arena, config, options);
        const bool finished = drill.play(3 * 60);
        const double seconds = drill.now();
        const Traffic out[2] = {counted[0]->sent, counted[1]->sent};

        const rollback::RollbackDrill::Side& host = drill.side(0);
        const rollback::RollbackDrill::Side& guest = drill.side(1);
        const bool matched = finished && host.confirmed == guest.confirmed &&
                             host.match->checksum() == guest.match->checksum() &&
                             !host.session->desyncFrame() && !guest.session->desyncFrame();
        std::vector<int> depths = host.rollbackDepths;
        depths.insert(depths.end(), guest.rollbackDepths.begin(), guest.rollbackDepths.end());
        std::vector<double> updates = host.updateSeconds;
        updates.insert(updates.end(), guest.updateSeconds.begin(), guest.updateSeconds.end());
        std::vector<double> rollbackUpdates = host.rollbackUpdateSeconds;
        rollbackUpdates.insert(rollbackUpdates.end(), guest.rollbackUpdateSeconds.begin(),
                               guest.rollbackUpdateSeconds.end());
        const auto sideStats = [&](int slot) { return drill.side(slot).session->stats(); };

        state.counters["delay_frames"] = host.session->settings().inputDelay;
        state.counters["rtt_measured_ms"] = 1000 * host.session->roundTripSeconds().value_or(-1);
        state.counters["rollbacks_per_s"] = static_cast<double>(depths.size()) / 2 / seconds;
        state.counters["depth_mean"] = depths.empty()
                                           ? 0
                                           : std::accumulate(depths.begin(), depths.end(), 0.0) /
                                                 static_cast<double>(depths.size());
        state.counters["depth_max"] =
            depths.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
        state.counters["host_to_guest_Bps"] = out[0].payload / seconds;
        state.counters["guest_to_host_Bps"] = out[1].payload / seconds;
        state.counters["host_to_guest_wire_Bps"] = wireBytes(out[0], out[1], seconds) / seconds;
        state.counters["guest_to_host_wire_Bps"] = wireBytes(out[1], out[0], seconds) / seconds;
        state.counters["longest_stall_ms"] = 1000 * std::max(host.longestStall, guest.longestStall);
        state.counters["stall_after_1s_ms"] =
            1000 * std::max(host.longestStallAfterStart, guest.longestStallAfterStart);
        state.counters["held_back_frames"] =
            static_cast<double>(sideStats(0).framesHeldBack + sideStats(1).framesHeldBack);
        state.counters["update_p50_us"] = 1e6 * percentile(updates, 0.50);
        state.counters["update_p99_us"] = 1e6 * percentile(updates, 0.99);
        state.counters["rollback_update_p99_us"] = 1e6 * percentile(rollbackUpdates, 0.99);
        state.counters["checksums_matched"] = matched ? 1 : 0;
        state.counters["dropped"] =
            static_cast<double>(sideStats(0).packetsDropped + sideStats(1).packetsDropped);
    }
}

BENCHMARK(NetRollbackMatch)
    ->ArgNames({"rtt_ms", "loss_pct"})
    ->ArgsProduct({{0, 60, 120, 200, 300}, {0, 5, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
