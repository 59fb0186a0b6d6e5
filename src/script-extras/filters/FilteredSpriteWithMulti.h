#pragma once
// A sprite that runs a chain of filters once over its source picture: one
// filter per frame into an off-screen render texture, then shows the result
// as its own texture.
#include <string>

#include "engine/base/Geometry.h"
#include "src/script-extras/filters/FilteredSprite.h"
#include "src/script-extras/filters/TargetTexture.h"

namespace engine {
class RenderTexture;
class SpriteFrame;
class Texture2D;
}  // namespace engine

namespace engine {
namespace extension {

class FilteredSpriteWithOne;

class FilteredSpriteWithMulti : public FilteredSprite {
public:
    /// An idle empty sprite that runs its chain from its per-frame update.
    static FilteredSpriteWithMulti* create();
    static FilteredSpriteWithMulti* create(const std::string& filename);
    static FilteredSpriteWithMulti* create(const std::string& filename, const engine::Rect& rect);
    static FilteredSpriteWithMulti* createWithTexture(engine::Texture2D* texture);
    static FilteredSpriteWithMulti* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);
    static FilteredSpriteWithMulti* createWithSpriteFrame(engine::SpriteFrame* frame);
    static FilteredSpriteWithMulti* createWithSpriteFrameName(const std::string& name);

    FilteredSpriteWithMulti() = default;
    ~FilteredSpriteWithMulti() override;

    engine::Texture2D* getTSTexture() const { return _pTexture; }
    void setTSTexture(engine::Texture2D* texture);
    engine::SpriteFrame* getTSFrame() const { return _pFrame; }
    void setTSFrame(engine::SpriteFrame* frame);
    engine::Rect getTSRect() const { return _rect; }
    void setTSRect(const engine::Rect& rect) { _rect = rect; }

    /// Forbidden here: changes nothing.
    void setFilter(Filter* filter) override;
    /// Shows the source again; a running chain goes on.
    void clearFilter() override;
    void drawFilter() override {}
    /// Starts a chain over the source; false when there is no source.
    bool updateFilters() override;
    /// One pass of a running chain, or its final step.
    void update(float delta) override;

    int getPassIndex() const { return _passIndex; }
    engine::RenderTexture* getRenderTexture() const { return _pRenderTex; }

private:
    engine::Texture2D* _pTexture = nullptr;      // retained
    engine::SpriteFrame* _pFrame = nullptr;      // retained
    engine::Rect _rect;
    FilteredSpriteWithOne* _pPassSprite = nullptr;  // retained
    engine::RenderTexture* _pRenderTex = nullptr;   // retained
    // The previous pass's picture, read by the next pass, and the chain's
    // result, which the sprite shows: kept with the render texture while
    // the source's size stays.
    TargetPicture _passPicture;
    TargetPicture _resultPicture;
    int _passIndex = -1;
};

}  // namespace extension
}  // namespace engine
