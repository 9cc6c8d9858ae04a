/*
 * Runs one blocking port request on a worker thread and lets the owner poll its outcome. The
 * worker stores the answer under the mutex, then sleeps until the destructor sets the stop flag
 * and wakes it, and gives any mapping back before it ends. Time is checked only when state() is
 * called, so giving up happens on the polling side and, once latched, outlasts a later answer.
 */
#include "net/RouterPort.hpp"

namespace {

std::chrono::milliseconds steadyNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

// The thread starts last because it is the last member declared: run() uses the mapper, the mutex
// and the flags, which must exist by then.
RouterPort::RouterPort(std::unique_ptr<PortMapper> mapper, std::uint16_t port,
                       std::function<std::chrono::milliseconds()> now)
    : mapper_(std::move(mapper)),
      now_(now ? std::move(now) : steadyNow),
      started_(now_()),
      port_(port),
      thread_([this, port] { run(port); }) {}

RouterPort::~RouterPort() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ending_.notify_all();
    thread_.join();
}

void RouterPort::run(std::uint16_t port) {
    std::string why;
    // Asked without the lock, so state() and message() need not wait for the router.
    std::optional<PortMapper::Mapping> mapping = mapper_->map(port, limit, why);
    std::unique_lock<std::mutex> lock(mutex_);
    mapping_ = mapping;
    why_ = why;
    done_ = true;
    // Until hosting ends; a mapping that came too late is given back too.
    ending_.wait(lock, [this] { return stopping_; });
    lock.unlock();
    if (mapping) {
        mapper_->unmap(*mapping, unmapLimit);
    }
}

bool RouterPort::late() const {
    return now_() - started_ >= limit;
}

RouterPort::State RouterPort::state() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Once the screen was told "no", a late answer changes nothing for it.
    givenUp_ = givenUp_ || (!done_ && late());
    if (givenUp_) {
        return State::Unavailable;
    }
    if (!done_) {
        return State::Asking;
    }
    return mapping_ ? State::Mapped : State::Unavailable;
}

std::optional<PortMapper::Mapping> RouterPort::mapping() const {
    // Reading mapping_ without the lock works because run() writes it once, before done_, and
    // state() saw done_ under the mutex.
    return state() == State::Mapped ? mapping_ : std::nullopt;
}

std::string RouterPort::message() const {
    if (state() != State::Unavailable) {
        return {};
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (givenUp_) {
        return "the router did not answer within 2 s; forward UDP port " + std::to_string(port_) +
               " on it by hand, or join through the lobby";
    }
    return why_;
}
