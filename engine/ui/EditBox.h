#pragma once
// The ui edit box as far as scripts use it: it keeps the script handler that
// receives its editing events.
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class EditBox : public Widget {
public:
    static EditBox* create();
    ~EditBox() override;
    /// Keeps the script handler id (releasing an earlier one); the edit box
    /// calls it with its editing events.
    void registerScriptEditBoxHandler(int handler);
    /// Releases the handler id.
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() const { return _scriptEditBoxHandler; }

private:
    int _scriptEditBoxHandler = 0;
};

}  // namespace ui
}  // namespace engine
