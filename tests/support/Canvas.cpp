/*
 * Has the shared RenderManager draw into an off-screen texture and copies the pixels into an
 * image.
 */
#include "support/Canvas.hpp"

#include <stdexcept>

#include "scene/RenderManager.hpp"

Canvas::Canvas(unsigned int width, unsigned int height) {
    if (!target.create(width, height)) {
        throw std::runtime_error("Canvas: cannot create a render texture");
    }
}

sf::Image Canvas::drawLayers(sf::Color background) {
    target.clear(background);
    RenderManager::instance().draw(target);
    // Completes the picture; the texture must not be read before this.
    target.display();
    return target.getTexture().copyToImage();
}
