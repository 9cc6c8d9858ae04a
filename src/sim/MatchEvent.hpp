#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstdint>

namespace sim {

// Something a frame did that people see, hear or feel: the match itself
// never plays a sound, shakes a pad or shows a number. Its id (frame, kind,
// subject) is the same every time the frame is played, so a presentation
// starts each effect once even when a frame is played again.
struct MatchEvent {
    enum class Kind : std::uint8_t {
        // A player's dash starts.
        Dashed,
        // A knife leaves its thrower (subject: the knife).
        KnifeThrown,
        // A knife takes a bat along (subject: the bat).
        KnifeCarries,
        // A knife touches the other player (subject: the knife).
        Shoved,
        // A carried bat splatters into a "Bird Wall" (subject: the bat).
        BirdDelivered,
        // Points go to a player (subject: the knife or the bat); `score` is the new total.
        PointsScored,
        // The clock ran out at the end of this frame.
        MatchOver,
    };
    enum class Subject : std::uint8_t { None, Player, Bird, Knife };

    std::uint32_t frame = 0;
    Kind kind = Kind::MatchOver;
    Subject subjectKind = Subject::None;
    // The slot the event is about (the thrower, the dasher, the shoved); -1 for none.
    std::int8_t slot = -1;
    // A delivery after the pentagram.
    bool tripled = false;
    // The bat's or knife's serial, or the slot for a player.
    std::uint32_t subject = 0;
    std::int32_t points = 0;
    std::int32_t score = 0;
    sf::Vector2f position;

    // The same for the same event whenever its frame is played.
    std::uint64_t id() const {
        return (static_cast<std::uint64_t>(frame) << 32u) |
               (static_cast<std::uint64_t>(kind) << 28u) |
               (static_cast<std::uint64_t>(subjectKind) << 24u) | (subject & 0xffffffu);
    }
};

}  // namespace sim
