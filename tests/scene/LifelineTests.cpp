/*
 * Checks that a handle taken from an object's lifeline gives the object while it lives and null
 * once it is destroyed, and that this holds for copies of the handle and for a new object at the
 * old address.
 */
#include <gtest/gtest.h>

#include <memory>

#include "scene/Lifeline.hpp"

namespace {

struct Target {
    Lifeline<Target> lifeline{this};
};

TEST(LifelineTest, HandlesReadTheTargetWhileItLivesAndNullAfterwards) {
    auto target = std::make_unique<Target>();
    const Handle<Target> first = target->lifeline.handle();
    const Handle<Target> copy = first;
    EXPECT_EQ(first.get(), target.get());
    EXPECT_EQ(copy.get(), target.get());
    target.reset();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
}

TEST(LifelineTest, NewTargetAtTheSameAddressIsNotReachedThroughAnOldHandle) {
    // Storage reused for a new target must not revive the old handle.
    alignas(Target) unsigned char storage[sizeof(Target)];
    auto* old = new (storage) Target;
    const Handle<Target> handle = old->lifeline.handle();
    old->~Target();
    // Sits where old was, so a handle that kept only the address would return it.
    auto* fresh = new (storage) Target;
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(fresh->lifeline.handle().get(), fresh);
    fresh->~Target();
}

TEST(LifelineTest, DefaultHandleIsNull) {
    EXPECT_EQ(Handle<Target>().get(), nullptr);
}

}  // namespace
