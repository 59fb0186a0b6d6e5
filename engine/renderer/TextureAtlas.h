#pragma once
// Quads of one texture, in a store of a set capacity: quad i is the ith
// picture of the atlas (a sprite of a batch node, in the batch's space).
// The store grows only when asked (resizeCapacity, increaseTotalQuadsWith);
// a quad beyond the capacity is refused (logged).
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/renderer/VertexTypes.h"

namespace engine {

class Texture2D;

class TextureAtlas : public Ref {
public:
    /// Autoreleased; null when the file cannot be read.
    static TextureAtlas* create(const std::string& file, ssize_t capacity);
    /// Autoreleased; null for a null texture.
    static TextureAtlas* createWithTexture(Texture2D* texture, ssize_t capacity);
    ~TextureAtlas() override;

    bool initWithFile(const std::string& file, ssize_t capacity);
    bool initWithTexture(Texture2D* texture, ssize_t capacity);
    /// Room for `capacity` quads, without a texture yet.
    bool initWithCapacity(ssize_t capacity);

    ssize_t getTotalQuads() const { return static_cast<ssize_t>(_quads.size()); }
    ssize_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    /// The texture (retained); null is refused.
    void setTexture(Texture2D* texture);
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

    /// Sets quad `index`; an index of the total adds one at the end.
    void updateQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index);
    /// Puts a quad in at `index`, moving the later ones on.
    void insertQuad(const V3F_C4B_T2F_Quad& quad, ssize_t index);
    void removeQuadAtIndex(ssize_t index);
    void removeQuadsAtIndex(ssize_t index, ssize_t amount);
    void removeAllQuads();
    /// A capacity below the total drops the quads beyond it; false for a
    /// negative capacity.
    bool resizeCapacity(ssize_t capacity);
    /// Adds `amount` empty quads at the end, growing the capacity to fit.
    bool increaseTotalQuadsWith(ssize_t amount);

    /// Whether the quads changed since the flag was last cleared.
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    std::string getDescription() const;

private:
    bool fits(ssize_t index, const char* what) const;

    Texture2D* _texture = nullptr;  // retained
    std::vector<V3F_C4B_T2F_Quad> _quads;
    ssize_t _capacity = 0;
    bool _dirty = false;
};

}  // namespace engine
