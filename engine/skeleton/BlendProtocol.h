#pragma once
// Nodes whose drawing blends with a blend function.
#include "engine/base/Types.h"

namespace engine {

class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace engine
