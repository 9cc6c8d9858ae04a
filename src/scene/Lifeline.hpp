#pragma once

#include <memory>

template <class T>
class Lifeline;

// A non-owning reference that reads null once its target is gone, so code that
// may outlive the target (a knife and its thrower) never follows a dead pointer.
template <class T>
class Handle {
public:
    Handle() = default;

    // The target, or null when it has been destroyed (or there never was one).
    T* get() const { return target_.lock().get(); }

private:
    friend class Lifeline<T>;
    explicit Handle(std::weak_ptr<T> target) : target_(std::move(target)) {}

    std::weak_ptr<T> target_;
};

// Held by the target as a member: its destruction clears every handle given out.
template <class T>
class Lifeline {
public:
    explicit Lifeline(T* target) : alive_(target, [](T*) {}) {}
    // A copied target is a different object with no handles of its own yet.
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    Handle<T> handle() const { return Handle<T>(alive_); }

private:
    // Owns nothing: the deleter does nothing, the count only tells life.
    std::shared_ptr<T> alive_;
};
