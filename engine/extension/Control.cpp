#include "engine/extension/Control.h"

#include "engine/base/ScriptSupport.h"

namespace engine {
namespace extension {

Control* Control::create() {
    auto* control = new Control();
    control->init();
    control->autorelease();
    return control;
}

void Control::sendActionsForControlEvents(int controlEvents) {
    retain();  // a handler may release the control
    for (int bit = 0; bit <= 8; ++bit) {
        if ((controlEvents & (1 << bit)) == 0) continue;
        ScriptEngineProtocol* scriptEngine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (!scriptEngine) break;
        int action = 1 << bit;
        BasicScriptEventData data(this, &action);
        ScriptEvent event(kControlEvent, &data);
        scriptEngine->sendEvent(&event);
    }
    release();
}

}  // namespace extension
}  // namespace engine
