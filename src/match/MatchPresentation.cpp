/*
 * Keeps the scene's figures in step with the simulated match. Each show() compares the state with
 * the handles held here: players, bats and knives that are gone lose their figure, new ones get
 * one, and then the figure is given its current state. A handle that reads null means no figure,
 * so one destroyed by the scene is made again at the next show(). Bats and knives also keep a
 * serial, because their places in the arrays are reused.
 */
#include "match/MatchPresentation.hpp"

#include <memory>
#include <string>

#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

namespace {

// A new object in the scene holding the figure; it joins at the scene's next update.
template <class Figure>
Handle<Figure> place(const std::string& name, std::unique_ptr<Figure> figure, sf::Vector2f at) {
    auto object = std::make_unique<GameObject>(name);
    object->setPosition(at);
    // Taken before the object is moved away below, since the raw pointer is the only way back to
    // the figure afterwards.
    Figure* made = object->addComponent(std::move(figure));
    GameObjectManager::instance().add(std::move(object));
    // Callers show the figure through this handle at once, without another null check, so it must
    // resolve before the scene's next update.
    return made->handle();
}

template <class Figure>
void remove(Handle<Figure>& handle) {
    // An empty or stale handle is passed over, so calling this every frame for an absent player
    // does no harm.
    if (Figure* figure = handle.get()) {
        figure->gameObject->destroy();
    }
    handle = Handle<Figure>();
}

}  // namespace

void MatchPresentation::show(const sim::MatchState& state) {
    showPlayers(state);
    showPentagram(state);
    showBirds(state);
    showKnives(state);
}

void MatchPresentation::clear() {
    // Only the handles are dropped here, nothing is destroyed; the next show() would therefore
    // build a second set if the scene still held the first.
    players_ = {};
    pentagram_ = {};
    birds_ = {};
    knives_ = {};
}

const PlayerFigure* MatchPresentation::player(int slot) const {
    // The range is tested before indexing, so a slot of -1 or maxSlots gives null just as an empty
    // slot does.
    return slot >= 0 && slot < sim::maxSlots ? players_[static_cast<std::size_t>(slot)].get()
                                             : nullptr;
}

bool MatchPresentation::pointerAimed() const {
    for (const Handle<PlayerFigure>& figure : players_) {
        if (const PlayerFigure* player = figure.get();
            player != nullptr && player->aimsWithPointer()) {
            return true;
        }
    }
    return false;
}

void MatchPresentation::showPlayers(const sim::MatchState& state) {
    for (int slot = 0; slot < sim::maxSlots; ++slot) {
        const sim::PlayerState& player = state.players[static_cast<std::size_t>(slot)];
        Handle<PlayerFigure>& kept = players_[static_cast<std::size_t>(slot)];
        if (!player.present) {
            remove(kept);
            continue;
        }
        if (kept.get() == nullptr) {
            kept = place("Player " + std::to_string(slot + 1), std::make_unique<PlayerFigure>(slot),
                         player.body.position);
        }
        kept.get()->show(player);
    }
}

void MatchPresentation::showPentagram(const sim::MatchState& state) {
    if (pentagram_.get() == nullptr) {
        pentagram_ =
            place("Pentagram", std::make_unique<PentagramFigure>(), state.pentagram.body.position);
    }
    pentagram_.get()->show(state.pentagram);
}

void MatchPresentation::showBirds(const sim::MatchState& state) {
    for (std::size_t i = 0; i < state.birds.size(); ++i) {
        const sim::BirdState& bird = state.birds[i];
        Kept<BatFigure>& kept = birds_[i];
        // The serial catches a place reused between two calls: if serial 7 died and serial 8 took
        // its place, the place is alive both times and only the number differs. Without the test
        // the new bat would inherit the old one's figure.
        if (kept.figure.get() != nullptr && (!bird.alive || kept.serial != bird.serial)) {
            remove(kept.figure);
        }
        if (!bird.alive) {
            continue;
        }
        if (kept.figure.get() == nullptr) {
            kept.serial = bird.serial;
            kept.figure = place("bird" + std::to_string(bird.serial), std::make_unique<BatFigure>(),
                                bird.body.position);
        }
        kept.figure.get()->show(bird);
    }
}

void MatchPresentation::showKnives(const sim::MatchState& state) {
    for (std::size_t i = 0; i < state.knives.size(); ++i) {
        const sim::KnifeState& knife = state.knives[i];
        Kept<KnifeFigure>& kept = knives_[i];
        // Comes before the waiting test, so that an old knife's figure goes even while the place's
        // new knife still waits.
        if (kept.figure.get() != nullptr && (!knife.alive || kept.serial != knife.serial)) {
            remove(kept.figure);
        }
        // A knife thrown in this frame shows once it flies.
        if (!knife.alive || knife.waiting) {
            continue;
        }
        if (kept.figure.get() == nullptr) {
            kept.serial = knife.serial;
            kept.figure =
                place("proj", std::make_unique<KnifeFigure>(knife.thrower), knife.body.position);
        }
        kept.figure.get()->show(knife);
    }
}
