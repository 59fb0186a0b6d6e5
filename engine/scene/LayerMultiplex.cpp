/*
 * Keeps a list of layers and shows one of them at a time by swapping which one is its child.
 */
#include "engine/scene/LayerMultiplex.h"

#include "engine/base/Log.h"

namespace engine {

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    if (layers.empty()) return nullptr;
    auto* multiplex = new LayerMultiplex();
    if (!multiplex->init()) {
        delete multiplex;
        return nullptr;
    }
    multiplex->_layers = layers;
    multiplex->addChild(layers.at(0));
    multiplex->autorelease();
    return multiplex;
}

void LayerMultiplex::switchTo(int n) {
    if (n < 0 || n >= static_cast<int>(_layers.size())) {
        log("LayerMultiplex::switchTo() - invalid index %d", n);
        return;
    }
    // The current layer is removed with cleanup before the new one is added; an out-of-range index
    // changes nothing.
    removeChild(_layers.at(_enabledLayer), true);
    _enabledLayer = n;
    addChild(_layers.at(n));
}

}  // namespace engine
