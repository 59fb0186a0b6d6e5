#pragma once
// A layer that shows one of its layers at a time (the first one at start).
#include "engine/base/Vector.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerMultiplex : public Layer {
public:
    /// Autoreleased; null for an empty list.
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);
    /// Shows layer `n` in place of the current one.
    void switchTo(int n);
    int getEnabledLayer() const { return _enabledLayer; }
    const Vector<Layer*>& getLayers() const { return _layers; }

protected:
    LayerMultiplex() = default;

    Vector<Layer*> _layers;
    int _enabledLayer = 0;
};

}  // namespace engine
