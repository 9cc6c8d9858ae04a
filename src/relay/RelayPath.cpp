/*
 * Runs a RelayBridge on a worker thread and lets other threads follow its progress. Only run()
 * touches the bridge: guests to permit go in, and state, address, failure text and peer count come
 * out, through members guarded by mutex_. The destructor sets stopping_, which run() checks once
 * per round, and then joins.
 */
#include "relay/RelayPath.hpp"

#include <random>

#include "relay/RelayBridge.hpp"

namespace {

// How long the thread waits for a datagram before it looks at its timers
// and at whether it is to stop.
constexpr LobbyTime pumpWait = std::chrono::milliseconds(20);

LobbyTime steadyNow() {
    return std::chrono::duration_cast<LobbyTime>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

// The lambda copies ticket and game because the thread may outlive the references. thread_ is
// declared last in the class, so the other members exist before run() uses them.
RelayPath::RelayPath(const LobbyMessage::RelayTicket& ticket, const LobbyEndpoint& game)
    : thread_([this, ticket, game] { run(ticket, game); }) {}

RelayPath::~RelayPath() {
    stopping_ = true;
    // Needed even when run() has already ended in a failure: destroying a joinable std::thread
    // calls std::terminate.
    thread_.join();
}

void RelayPath::run(LobbyMessage::RelayTicket ticket, LobbyEndpoint game) {
    const std::string where = "relay " + ticket.server.toString() + ": ";
    std::unique_ptr<RelayBridge> bridge;
    try {
        // Transaction numbers nobody off the path can guess.
        std::random_device device;
        bridge = std::make_unique<RelayBridge>(
            ticket.server, TurnClient::Credentials{ticket.username, ticket.password}, game,
            [&device] { return device(); }, steadyNow());
        while (!stopping_) {
            std::vector<LobbyEndpoint> toPermit;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                // Swapped out so that the lock is not held while permit() sends. A guest queued
                // during pump() waits for the next round.
                toPermit.swap(toPermit_);
            }
            for (const LobbyEndpoint& guest : toPermit) {
                bridge->permit(guest, steadyNow());
            }
            bridge->pump(steadyNow(), pumpWait);
            const TurnClient& client = bridge->client();
            // Held to the end of the round, so state and address change together. Ready is not
            // final: a later round can still end in Failed, which withdraws the address.
            const std::lock_guard<std::mutex> lock(mutex_);
            peers_ = bridge->peers();
            if (client.state() == TurnClient::State::Ready) {
                state_ = State::Ready;
                relayed_ = client.relayed();
            } else if (client.state() == TurnClient::State::Failed) {
                state_ = State::Failed;
                failure_ = where + client.failure();
                relayed_.reset();
                return;
            }
        }
        // What the game said last (a session's goodbye) is carried before the address goes.
        bridge->pump(steadyNow(), LobbyTime::zero());
        bridge->close();
    } catch (const std::exception& error) {
        // An exception leaving the thread's function would end the program. Unwinding has already
        // released any lock taken in the try block, so this one cannot deadlock.
        const std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Failed;
        failure_ = where + error.what();
    }
}

void RelayPath::permit(const LobbyEndpoint& guest) {
    const std::lock_guard<std::mutex> lock(mutex_);
    toPermit_.push_back(guest);
}

RelayPath::State RelayPath::state() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

// Each getter locks separately, so the address may be gone even right after state() returned
// Ready.
std::optional<LobbyEndpoint> RelayPath::relayed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return relayed_;
}

std::string RelayPath::failure() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
}

std::size_t RelayPath::peers() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return peers_;
}
