#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstddef>
#include <vector>

// Small coloured quads that fly, spin, slow, fall and fade: feathers, blood,
// dust, bones and sparks over the arena. All of them are drawn in one batch,
// and there are never more than `capacity`: a full field drops the newest.
class ParticleField {
public:
    static constexpr std::size_t capacity = 2048;

    struct Particle {
        sf::Vector2f position;
        // Pixels per second.
        sf::Vector2f velocity;
        // Seconds lived and to live.
        float age = 0.f;
        float life = 1.f;
        // The quad's sides along and across its angle, in pixels.
        float length = 2.f;
        float width = 2.f;
        // Radians, and radians per second.
        float angle = 0.f;
        float spin = 0.f;
        // Share of the speed lost per second.
        float drag = 0.f;
        // Pixels per second squared, down the picture.
        float fall = 0.f;
        // Share of its size gained per second (dust spreads).
        float grow = 0.f;
        sf::Color color = sf::Color::White;
        // Drawn adding light rather than covering (sparks).
        bool bright = false;
    };

    void add(const Particle& particle);
    // Moves every particle on and forgets the spent ones.
    void step(float seconds);
    void draw(sf::RenderTarget& target) const;
    std::size_t count() const { return particles_.size(); }
    void clear() { particles_.clear(); }

private:
    void appendQuad(sf::VertexArray& vertices, const Particle& particle) const;

    std::vector<Particle> particles_;
    // Built anew each drawing; kept to keep their memory.
    mutable sf::VertexArray covering_{sf::Triangles};
    mutable sf::VertexArray adding_{sf::Triangles};
};
