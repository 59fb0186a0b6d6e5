/*
 * The default describe marks the frame unknown. A described custom command adds a 'C' tag, its
 * global order, then its description's length and bytes.
 */
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/FrameSignature.h"
#include "engine/renderer/RenderCommand.h"

namespace engine {

void RenderCommand::describe(FrameSignature* signature) const { signature->markUnknown(); }

void CustomCommand::describe(FrameSignature* signature) const {
    if (!_described) {
        signature->markUnknown();
        return;
    }
    signature->addValue('C');
    signature->addValue(getGlobalOrder());
    signature->addValue(_description.size());
    signature->add(_description.data(), _description.size());
}

}  // namespace engine
