/*
 * Puts a delay queue in front of another link: what is sent or cut gets a due time and waits in
 * held_, and sendDue() passes it on once the clock has reached that time. No timer runs here, so
 * the queue moves only inside calls such as send() and poll(), and the destructor empties it
 * whatever the time. Arriving events are not delayed, since the other end's shim does that for its
 * own direction.
 */
#include "net/LinkShim.hpp"

#include <algorithm>
#include <limits>

namespace {

// A reordered packet waits this much longer, about two packets' worth at
// 60 per second, so the next ones overtake it.
constexpr double reorderSeconds = 0.035;

}  // namespace

LinkShim::Settings LinkShim::Settings::lossy(double roundTripMs, double loss, std::uint32_t seed) {
    Settings settings;
    settings.roundTripMs = roundTripMs;
    settings.jitterMs = roundTripMs / 20;
    settings.loss = loss;
    settings.duplicate = loss / 5;
    settings.reorder = loss / 5;
    settings.seed = seed;
    return settings;
}

LinkShim::LinkShim(std::unique_ptr<Link> inner, Settings settings,
                   std::function<double()> secondsNow)
    : inner_(std::move(inner)),
      settings_(settings),
      now_(std::move(secondsNow)),
      random_(settings.seed) {}

LinkShim::~LinkShim() {
    sendDue(std::numeric_limits<double>::infinity());
    if (closing_ && !closed_) {
        inner_->disconnect();
    }
}

double LinkShim::unit() {
    // mt19937's 32 bits, the same everywhere, unlike the standard distributions.
    return static_cast<double>(random_()) / 4294967296.0;
}

// With a round trip of 120 ms and 6 ms of jitter this gives 0.060 up to just under 0.066 seconds.
double LinkShim::oneWaySeconds() {
    return (settings_.roundTripMs / 2 + settings_.jitterMs * unit()) / 1000;
}

void LinkShim::hold(double at, Held held) {
    held_.emplace(std::make_pair(at, sent_++), std::move(held));
}

void LinkShim::holdSent(Held held) {
    if (closing_) {
        return;
    }
    const double now = now_();
    if (held.channel == Channel::Control) {
        // Never due before the previous control packet: if that one is due at 1.066 and this one
        // works out at 1.061, it is raised to 1.066, and the sent_ counter in the key keeps it
        // second.
        lastControlAt_ = std::max(lastControlAt_, now + oneWaySeconds());
        hold(lastControlAt_, std::move(held));
    } else if (unit() >= settings_.loss) {
        const double extra = unit() < settings_.reorder ? reorderSeconds : 0;
        hold(now + oneWaySeconds() + extra, held);
        if (unit() < settings_.duplicate) {
            hold(now + oneWaySeconds() + extra, held);
        }
    }
    sendDue(now);
}

void LinkShim::send(Channel channel, const std::vector<std::uint8_t>& bytes) {
    holdSent(Held{channel, bytes, std::nullopt, false});
}

void LinkShim::sendTo(std::uint32_t caller, Channel channel,
                      const std::vector<std::uint8_t>& bytes) {
    holdSent(Held{channel, bytes, caller, false});
}

void LinkShim::cut(std::uint32_t caller) {
    holdSent(Held{Channel::Control, {}, caller, true});
}

void LinkShim::deliver(const Held& due) {
    if (due.cut) {
        inner_->cut(*due.caller);
    } else if (due.caller) {
        inner_->sendTo(*due.caller, due.channel, due.bytes);
    } else {
        inner_->send(due.channel, due.bytes);
    }
}

void LinkShim::sendDue(double until) {
    while (!held_.empty() && held_.begin()->first.first <= until) {
        if (!closed_) {
            deliver(held_.begin()->second);
        }
        held_.erase(held_.begin());
    }
    // The inner link is let go only once the queue is empty, so a goodbye sent just before
    // disconnect() still gets out.
    if (closing_ && !closed_ && held_.empty()) {
        inner_->disconnect();
        closed_ = true;
    }
}

std::vector<Link::Event> LinkShim::poll() {
    sendDue(now_());
    std::vector<Event> events = inner_->poll();
    if (closing_) {
        events.clear();
    }
    return events;
}

void LinkShim::disconnect() {
    closing_ = true;
    sendDue(now_());
}
