/*
 * Advances a capped set of particles by a time step and turns each into two triangles for drawing.
 * step() ages them first and erases the spent ones last, so those it leaves still have life to
 * fade over. draw() sorts them into two batches by how they blend.
 */
#include "match/ParticleField.hpp"

#include <algorithm>
#include <cmath>

void ParticleField::add(const Particle& particle) {
    if (particles_.size() >= capacity) {
        return;
    }
    // The full capacity is reserved at the first particle, so later ones never reallocate and an
    // unused field takes no memory.
    if (particles_.capacity() < capacity) {
        particles_.reserve(capacity);
    }
    particles_.push_back(particle);
}

void ParticleField::step(float seconds) {
    for (Particle& p : particles_) {
        p.age += seconds;
        // Held at 0 because a long step would otherwise turn the particle round: drag 4 over 0.5 s
        // gives 1 - 2 = -1.
        p.velocity *= std::max(0.f, 1.f - p.drag * seconds);
        p.velocity.y += p.fall * seconds;
        p.position += p.velocity * seconds;
        p.angle += p.spin * seconds;
        const float grown = 1.f + p.grow * seconds;
        p.length *= grown;
        p.width *= grown;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

void ParticleField::appendQuad(sf::VertexArray& vertices, const Particle& p) const {
    // Fades out over the last half of its life.
    const float left = 1.f - p.age / p.life;
    sf::Color color = p.color;
    // With life 2 and age 1.5, left is 0.25 and the alpha is halved; from left 0.5 up it is whole.
    // The age must not exceed the life, or the cast would get a negative number.
    color.a = static_cast<sf::Uint8>(static_cast<float>(color.a) * std::min(1.f, left * 2.f));
    const sf::Vector2f along(std::cos(p.angle) * p.length / 2.f,
                             std::sin(p.angle) * p.length / 2.f);
    const sf::Vector2f across(-std::sin(p.angle) * p.width / 2.f,
                              std::cos(p.angle) * p.width / 2.f);
    const sf::Vector2f corners[4] = {p.position - along - across, p.position + along - across,
                                     p.position + along + across, p.position - along + across};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        vertices.append(sf::Vertex(corners[corner], color));
    }
}

void ParticleField::draw(sf::RenderTarget& target) const {
    if (particles_.empty()) {
        return;
    }
    covering_.clear();
    adding_.clear();
    for (const Particle& p : particles_) {
        appendQuad(p.bright ? adding_ : covering_, p);
    }
    // Covering quads go first, so bright ones add their light on top whatever order they were
    // added in.
    if (covering_.getVertexCount() > 0) {
        target.draw(covering_);
    }
    if (adding_.getVertexCount() > 0) {
        target.draw(adding_, sf::RenderStates(sf::BlendAdd));
    }
}
