#include "engine/ui/EditBox.h"

#include "engine/base/ScriptSupport.h"

namespace engine {
namespace ui {

EditBox* EditBox::create() {
    auto* box = new EditBox();
    box->init();
    box->autorelease();
    return box;
}

EditBox::~EditBox() { unregisterScriptEditBoxHandler(); }

void EditBox::registerScriptEditBoxHandler(int handler) {
    unregisterScriptEditBoxHandler();
    _scriptEditBoxHandler = handler;
}

void EditBox::unregisterScriptEditBoxHandler() {
    if (_scriptEditBoxHandler == 0) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        engine->removeScriptHandler(_scriptEditBoxHandler);
    }
    _scriptEditBoxHandler = 0;
}

}  // namespace ui
}  // namespace engine
