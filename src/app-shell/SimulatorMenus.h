#pragma once
// The main window's menus (File, View, Help) and the shell's reactions to
// the application events: a menu choice ("APP.EVENT") quits, relaunches,
// zooms, changes the screen size or orientation or shows the about box; a
// folder with a "config.json" dropped on the window ("APP.EVENT.DROP")
// becomes the project of the next relaunch.
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/view/WindowProcedure.h"
#include "src/app-shell/ProjectConfig.h"
#include "src/app-shell/player/PlayerMenuServiceProtocol.h"

class LanguageStrings;

/// Builds the menu tree through `menus`, titles translated into `language`,
/// with the current screen size, orientation and zoom checked. Returns the
/// four zoom items (100, 75, 50, 25 per cent).
std::vector<player::PlayerMenuItem*> buildShellMenus(player::PlayerMenuServiceProtocol& menus,
                                                     const ProjectConfig& config, const std::string& language,
                                                     const LanguageStrings& strings);

/// The data text of a menu choice: {"data":"<menu id>","name":"menuClicked"}.
std::string menuClickedData(const std::string& menuId);

/// The menu listener: acts on an AppEvent of a menu choice whose item is
/// not checked yet; anything else is ignored.
void onShellMenuEvent(engine::EventCustom* event, ProjectConfig& config, engine::NativeWindow hwnd,
                      const std::vector<player::PlayerMenuItem*>& zoomItems);

/// The drop listener: a dropped folder holding "config.json" becomes the
/// configuration's project (project folder, entry script, writable folder,
/// console) and its search paths; the running scripts stay as they are.
void onShellDropEvent(engine::EventCustom* event, ProjectConfig& config);
