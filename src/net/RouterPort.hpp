#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/PortMapper.hpp"

// The hosting port asked of the router, as a first try when hosting: the
// asking runs in a thread of its own and every call here returns at once,
// for the screen to look each frame. Whatever the router does, the answer is
// in within `limit`: after that the port counts as not forwarded. The
// mapping is given back when the RouterPort goes, that is when hosting ends.
class RouterPort {
public:
    enum class State { Asking, Mapped, Unavailable };

    static constexpr std::chrono::milliseconds limit{2000};
    // Giving the mapping back waits at most this long for the router.
    static constexpr std::chrono::milliseconds unmapLimit{500};

    // `now` is the clock the limit goes by; the steady clock unless given.
    RouterPort(std::unique_ptr<PortMapper> mapper, std::uint16_t port,
               std::function<std::chrono::milliseconds()> now = {});
    // Gives the mapping back, waiting for the router up to unmapLimit (and
    // for one still asking, up to the rest of its limit).
    ~RouterPort();
    RouterPort(const RouterPort&) = delete;
    RouterPort& operator=(const RouterPort&) = delete;

    State state() const;
    // The forwarded port and the router's outside address, once Mapped.
    std::optional<PortMapper::Mapping> mapping() const;
    // Why not, for the player, once Unavailable.
    std::string message() const;

private:
    void run(std::uint16_t port);
    bool late() const;

    std::unique_ptr<PortMapper> mapper_;
    std::function<std::chrono::milliseconds()> now_;
    std::chrono::milliseconds started_;
    std::uint16_t port_;
    mutable std::mutex mutex_;
    std::condition_variable ending_;
    bool done_ = false;
    mutable bool givenUp_ = false;
    bool stopping_ = false;
    std::optional<PortMapper::Mapping> mapping_;
    std::string why_;
    std::thread thread_;
};
