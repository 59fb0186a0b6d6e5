#pragma once
// The base of the older label nodes (LabelTTF, LabelBMFont): a node that
// shows one inner Label, placed at its bottom-left corner, and takes the
// inner label's content size after every change.
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"

namespace engine {

class LabelHost : public Node, public BlendProtocol {
public:
    const std::string& getString() const { return _renderLabel->getString(); }
    void setString(const std::string& text);
    int getStringNumLines() const { return _renderLabel->getStringNumLines(); }

    void setBlendFunc(const BlendFunc& blendFunc) override { _renderLabel->setBlendFunc(blendFunc); }
    const BlendFunc& getBlendFunc() const override { return _renderLabel->getBlendFunc(); }

    /// The label that draws the text.
    Label* getRenderLabel() const { return _renderLabel; }

protected:
    LabelHost() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
    bool init() override;
    /// Takes the inner label's size; every setter calls it last.
    void followLabel() { setContentSize(_renderLabel->getContentSize()); }

    RefPtr<Label> _renderLabel;  // a child, held as well: scripts may take children away
};

}  // namespace engine
