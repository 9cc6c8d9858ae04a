#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scene/Component.hpp"
#include "scene/GameObject.hpp"

using CallLog = std::vector<std::string>;

// Writes "tag.call" into a shared log for every life-cycle call it receives;
// a test can hook extra work onto any call.
class RecordingComponent : public Component {
public:
    RecordingComponent(std::string tag, CallLog& log) : tag_(std::move(tag)), log_(log) {}
    ~RecordingComponent() override { record("destroyed"); }

    void attach(GameObject& owner) override {
        Component::attach(owner);
        record("attach");
    }
    void init() override { record("init"); }
    void start() override { record("start"); }
    void onEnable() override { record("onEnable"); }
    void onDisable() override { record("onDisable"); }
    void update(sf::Time) override { record("update"); }

    std::function<void(const std::string& call)> hook;

private:
    void record(const std::string& call) {
        log_.push_back(tag_ + "." + call);
        // Calling an empty std::function would throw.
        if (hook) {
            hook(call);
        }
    }

    std::string tag_;
    // Must outlive the component, whose destructor still writes to it.
    CallLog& log_;
};
