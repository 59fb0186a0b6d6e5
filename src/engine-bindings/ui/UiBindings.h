#pragma once
// The ui module: the widgets of "ccui" and cc.EventListenerFocus.
#include <tolua++.h>

/// The widget classes, the nine-slice picture (ccui.Scale9Sprite, also
/// cc.Scale9Sprite), ccui.Helper, the ui's constant tables (ccui.LayoutType
/// ...) and cc.EventListenerFocus, into the table on top of the stack.
int register_engine_ui_classes(lua_State* L);
/// ccui.RichText and its elements (part of register_engine_ui_classes).
void register_engine_ui_rich_text_classes(lua_State* L);
/// The hand-written listeners and handlers; finds the globals itself and does
/// nothing when "_G" is not a table.
int registerUiEventMethods(lua_State* L);
