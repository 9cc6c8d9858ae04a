/*
 * Runs RouterPort against a router played by the test: one that maps the port, one that refuses
 * and one that answers too late. The port asks on a thread of its own, where the fake mapper
 * blocks until the test calls release(). Both threads meet in the FakeRouter, which is made
 * outside the port's scope so that what was given back can be read once the port is gone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/RouterPort.hpp"

using namespace std::chrono_literals;

namespace {

// A router that answers what the test says, when the test lets it.
struct FakeRouter {
    // Held by the mapper and by release() around the shared fields. The tests set the mapping and
    // the reason before the port exists, so no thread can be reading them yet.
    std::mutex mutex;
    // Serves two waits, the mapper's for an answer and a test's for the question, hence
    // notify_all.
    std::condition_variable changed;
    bool answer = false;
    bool asked = false;
    std::optional<PortMapper::Mapping> mapping;
    std::string why;
    std::vector<PortMapper::Mapping> unmapped;
    std::uint16_t portAsked = 0;
    std::chrono::milliseconds limitAsked{};

    // The answer stays given: called before the port asks, it lets map() through without a wait.
    void release() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            answer = true;
        }
        changed.notify_all();
    }
};

// Keeps nothing of its own but the reference, because the port owns the mapper and takes it along
// when it ends.
class FakeMapper : public PortMapper {
public:
    explicit FakeMapper(FakeRouter& router) : router_(router) {}

    std::optional<Mapping> map(std::uint16_t port, std::chrono::milliseconds limit,
                               std::string& why) override {
        std::unique_lock<std::mutex> lock(router_.mutex);
        router_.portAsked = port;
        // The limit is only noted, not obeyed: map() returns after release() and no sooner.
        router_.limitAsked = limit;
        router_.asked = true;
        router_.changed.notify_all();
        router_.changed.wait(lock, [this] { return router_.answer; });
        why = router_.why;
        return router_.mapping;
    }
    void unmap(const Mapping& mapping, std::chrono::milliseconds) override {
        const std::lock_guard<std::mutex> lock(router_.mutex);
        router_.unmapped.push_back(mapping);
    }

private:
    FakeRouter& router_;
};

// Waits (bounded) for the port's thread to take the router's answer.
void waitWhileAsking(const RouterPort& port) {
    // At least 1 ms a round, so some 2 s or more in all; a port still asking then fails the
    // caller's check instead of hanging the test.
    for (int i = 0; i < 2000 && port.state() == RouterPort::State::Asking; ++i) {
        std::this_thread::yield();
        std::this_thread::sleep_for(1ms);
    }
}

const PortMapper::Mapping upnp{"UPnP", "198.51.100.7", 27960, 27960};

TEST(RouterPort, MappedPortIsToldAndGivenBackWhenHostingEnds) {
    FakeRouter router;
    router.mapping = upnp;
    {
        // This clock never moves, so the port cannot run out of time however slow the machine is.
        std::atomic<std::int64_t> now{0};
        RouterPort port(std::make_unique<FakeMapper>(router), 27960,
                        [&now] { return std::chrono::milliseconds(now.load()); });
        EXPECT_EQ(port.state(), RouterPort::State::Asking);
        router.release();
        waitWhileAsking(port);
        ASSERT_EQ(port.state(), RouterPort::State::Mapped);
        EXPECT_EQ(port.mapping()->outsideAddress, "198.51.100.7");
        EXPECT_EQ(port.message(), "");
        EXPECT_EQ(router.portAsked, 27960);
        EXPECT_EQ(router.limitAsked, RouterPort::limit);
        EXPECT_TRUE(router.unmapped.empty());
    }
    // Read right after the scope closes: the port's destructor must have given the mapping back
    // before it returned.
    ASSERT_EQ(router.unmapped.size(), 1u);
    EXPECT_EQ(router.unmapped[0].how, "UPnP");
}

TEST(RouterPort, RefusalSaysWhyAndNothingIsGivenBack) {
    FakeRouter router;
    router.why = "the router refused to forward UDP port 27960 (UPnP error 718)";
    router.release();
    {
        RouterPort port(std::make_unique<FakeMapper>(router), 27960);
        waitWhileAsking(port);
        EXPECT_EQ(port.state(), RouterPort::State::Unavailable);
        EXPECT_EQ(port.message(), router.why);
        EXPECT_FALSE(port.mapping());
    }
    EXPECT_TRUE(router.unmapped.empty());
}

// A router that has not answered in 2 s is taken as none, on the game's
// clock; should it answer after all, the mapping is given back all the same.
TEST(RouterPort, SlowRouterCountsAsNoneAfterTwoSecondsAndALateMappingIsGivenBack) {
    FakeRouter router;
    router.mapping = upnp;
    {
        // Starting at 1000 shows that the wait counts from the port's making: at 2999 it has
        // lasted 1999 ms and still asks, at 3000 it has lasted 2000 ms and is over.
        std::atomic<std::int64_t> now{1000};
        RouterPort port(std::make_unique<FakeMapper>(router), 27960,
                        [&now] { return std::chrono::milliseconds(now.load()); });
        now = 1000 + 1999;
        EXPECT_EQ(port.state(), RouterPort::State::Asking);
        now = 1000 + 2000;
        EXPECT_EQ(port.state(), RouterPort::State::Unavailable);
        EXPECT_EQ(port.message(),
                  "the router did not answer within 2 s; forward UDP port 27960 on it by hand, or "
                  "join through the lobby");
        router.release();
        {
            // Makes sure the port's thread has reached map() before the port is destroyed, or
            // there might be no late mapping to give back.
            std::unique_lock<std::mutex> lock(router.mutex);
            router.changed.wait_for(lock, 5s, [&router] { return router.asked; });
        }
        EXPECT_EQ(port.state(), RouterPort::State::Unavailable);
    }
    EXPECT_EQ(router.unmapped.size(), 1u);
}

}  // namespace
