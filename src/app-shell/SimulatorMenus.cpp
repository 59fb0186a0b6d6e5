/*
 * Builds the shell's File, View and Help menus and turns their clicks and folder drops into
 * changes of the shell's project configuration. setupUI builds the menus from that configuration,
 * then registers two listeners that pass events to onShellMenuEvent and onShellDropEvent along
 * with the shell's own config. Menu ids carry their data: a size item's id ends in its preset
 * index and a zoom item's id ends in its percent, and the click handler parses these back.
 * menuClickedData writes the JSON shape that the click handler accepts.
 */
#include "src/app-shell/SimulatorMenus.h"

#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonParse.h"
#include "engine/scene/Director.h"
#include "engine/view/GLView.h"
#include "src/app-shell/AppEvent.h"
#include "src/app-shell/ConfigJsonParser.h"
#include "src/app-shell/DeviceInfo.h"
#include "src/app-shell/LanguageStrings.h"
#include "src/app-shell/RuntimeEngine.h"
#include "src/app-shell/ScreenSizePresets.h"
#include "src/app-shell/SimulatorWin.h"
#include "src/app-shell/player/PlayerProtocol.h"

namespace {

constexpr int kLast = player::PlayerMenuServiceProtocol::kMenuOrderLast;
constexpr const char* kViewSizePrefix = "VIEWSIZE_ITEM_MENU_";
constexpr const char* kViewScalePrefix = "VIEW_SCALE_MENU_";
// The order of these four is the order of the zoom items and of the vector that buildShellMenus
// returns; the check loop there counts to four for them.
const int kZoomPercents[] = {100, 75, 50, 25};

bool startsWith(const std::string& text, const char* prefix, std::string* rest) {
    const std::string p(prefix);
    // A text shorter than the prefix compares unequal and gives false; `rest` is written only on a
    // match.
    if (text.compare(0, p.size(), p) != 0) return false;
    *rest = text.substr(p.size());
    return true;
}

}  // namespace

std::vector<player::PlayerMenuItem*> buildShellMenus(player::PlayerMenuServiceProtocol& menus,
                                                     const ProjectConfig& config, const std::string& language,
                                                     const LanguageStrings& strings) {
    auto tr = [&](const char* english) { return strings.lookup(language, english); };

    // File
    menus.addItem("FILE_MENU", tr("File"));
    menus.addItem("EXIT_MENU", tr("Exit"), "FILE_MENU", kLast);

    // View: screen sizes, orientation, zoom, refresh
    menus.addItem("VIEW_MENU", tr("View"));
    ScreenSizePresets* presets = ScreenSizePresets::getInstance();
    // -1 when the frame size matches no preset, in which case no size item is checked.
    const int current = presets->find(config.getFrameSize());
    for (int i = 0; i < presets->count(); ++i) {
        player::PlayerMenuItem* item =
            menus.addItem(kViewSizePrefix + std::to_string(i), presets->get(i).title, "VIEW_MENU", kLast);
        if (item && i == current) item->setChecked(true);
    }

    menus.addItem("DIRECTION_MENU_SEP", "-", "VIEW_MENU", kLast);
    player::PlayerMenuItem* portrait = menus.addItem("DIRECTION_PORTRAIT_MENU", tr("Portrait"), "VIEW_MENU", kLast);
    player::PlayerMenuItem* landscape =
        menus.addItem("DIRECTION_LANDSCAPE_MENU", tr("Landscape"), "VIEW_MENU", kLast);
    if (portrait && config.isPortraitFrame()) portrait->setChecked(true);
    if (landscape && config.isLandscapeFrame()) landscape->setChecked(true);

    menus.addItem("VIEW_SCALE_MENU_SEP", "-", "VIEW_MENU", kLast);
    std::vector<player::PlayerMenuItem*> zoomItems;
    const std::string zoomOut = tr("Zoom Out");
    for (int percent : kZoomPercents) {
        const std::string number = std::to_string(percent);
        zoomItems.push_back(
            menus.addItem(kViewScalePrefix + number, zoomOut + " (" + number + "%)", "VIEW_MENU", kLast));
    }
    // The percent is truncated: a scale of 0.5 gives 50 and checks the third item, while a scale
    // matching none of the four, such as 0.6, leaves index 0, so the 100% item is checked.
    const int scalePercent = static_cast<int>(config.getFrameScale() * 100);
    int checkedZoom = 0;
    for (int i = 0; i < 4; ++i)
        if (kZoomPercents[i] == scalePercent) checkedZoom = i;
    // addItem can return null, so any entry of zoomItems may be null and is tested before use.
    if (zoomItems[checkedZoom]) zoomItems[checkedZoom]->setChecked(true);

    // Help
    menus.addItem("HELP_MENU", tr("Help"));
    menus.addItem("ABOUT_MENUITEM", tr("About"), "HELP_MENU", kLast);

    // Added after the Help menu but placed into View with kLast, so Refresh follows the zoom items
    // there.
    menus.addItem("REFRESH_MENU_SEP", "-", "VIEW_MENU", kLast);
    menus.addItem("REFRESH_MENU", tr("Refresh"), "VIEW_MENU", kLast);
    return zoomItems;
}

// Gives {"data":"<menuId>","name":"menuClicked"}, the shape that onShellMenuEvent accepts; the
// writer escapes the id.
std::string menuClickedData(const std::string& menuId) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("data");
    writer.String(menuId.c_str(), static_cast<rapidjson::SizeType>(menuId.size()));
    writer.Key("name");
    writer.String("menuClicked");
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void onShellMenuEvent(engine::EventCustom* event, ProjectConfig& config, engine::NativeWindow hwnd,
                      const std::vector<player::PlayerMenuItem*>& zoomItems) {
    auto* appEvent = dynamic_cast<AppEvent*>(event);
    if (!appEvent) return;

    rapidjson::Document data;
    const std::string& text = appEvent->getDataString();
    // Events that are not AppEvents, whose data is not a JSON object, or whose name is not
    // "menuClicked" are ignored.
    if (engine::json::parse(data, text).IsError() || !data.IsObject()) return;
    auto name = data.FindMember("name");
    if (name == data.MemberEnd() || !name->value.IsString() || std::string(name->value.GetString()) != "menuClicked")
        return;

    auto* item = static_cast<player::PlayerMenuItem*>(appEvent->getUserData());
    // A click on an item that is already checked does nothing, so choosing the current zoom does
    // not apply it again.
    if (!item || item->isChecked()) return;

    auto idMember = data.FindMember("data");
    if (idMember == data.MemberEnd() || !idMember->value.IsString()) return;
    const std::string menuId(idMember->value.GetString(), idMember->value.GetStringLength());

    SimulatorWin* shell = SimulatorWin::getInstance();
    std::string rest;
    if (startsWith(menuId, kViewScalePrefix, &rest)) {
        // "VIEW_SCALE_MENU_50" gives 50 / 100 = 0.5; the separator id "VIEW_SCALE_MENU_SEP" also
        // carries the prefix and gives 0.
        const float scale = static_cast<float>(std::atof(rest.c_str()) / 100.0);
        if (scale <= 0) return;  // no zoom of its own
        config.setFrameScale(scale);
        // The configuration is updated in every case, but the view is zoomed only when one exists;
        // afterwards only the clicked zoom item stays checked.
        if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) view->setFrameZoomFactor(scale);
        for (player::PlayerMenuItem* zoom : zoomItems)
            if (zoom) zoom->setChecked(false);
        item->setChecked(true);
        // The menu bar takes no room inside the window here, so the window
        // needs no height of its own added back after the zoom.
        (void)hwnd;
    } else if (startsWith(menuId, kViewSizePrefix, &rest)) {
        // "VIEWSIZE_ITEM_MENU_3" gives 3, the 750 by 1334 preset; while the frame is landscape it
        // is stored as 1334 by 750, which keeps the orientation.
        const int index = std::atoi(rest.c_str());
        ScreenSizePresets* presets = ScreenSizePresets::getInstance();
        if (index < 0 || index >= presets->count()) return;
        const ScreenSize preset = presets->get(index);
        float width = static_cast<float>(preset.width);
        float height = static_cast<float>(preset.height);
        if (config.isLandscapeFrame()) std::swap(width, height);
        config.setFrameSize(engine::Size(width, height));
        // The current window position is put into the configuration before it is handed on, so the
        // position travels with it.
        config.setWindowOffset(engine::Vec2(static_cast<float>(shell->getPositionX()),
                                            static_cast<float>(shell->getPositionY())));
        shell->openProjectWithProjectConfig(config);
    } else if (menuId == "CLOSE_MENU" || menuId == "EXIT_MENU") {
        shell->quit();
    } else if (menuId == "REFRESH_MENU") {
        shell->relaunch();
    } else if (menuId == "DIRECTION_PORTRAIT_MENU") {
        // Orientation items change the stored frame size, then hand the configuration on as a size
        // change does.
        config.changeFrameOrientationToPortrait();
        shell->openProjectWithProjectConfig(config);
    } else if (menuId == "DIRECTION_LANDSCAPE_MENU") {
        config.changeFrameOrientationToLandscape();
        shell->openProjectWithProjectConfig(config);
    } else if (menuId == "ABOUT_MENUITEM") {
        shell->showAbout();
    }
}

void onShellDropEvent(engine::EventCustom* event, ProjectConfig& config) {
    auto* appEvent = dynamic_cast<AppEvent*>(event);
    if (!appEvent) return;

    // The event data is the dropped folder, with "/" appended before checking it; a folder without
    // a config.json is ignored.
    const std::string folder = appEvent->getDataString() + "/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(folder) || !files->isFileExist(folder + "config.json")) return;

    ConfigJsonParser* parser = ConfigJsonParser::getInstance();
    // Reads into the shared parser, so later calls to entry(), such as a studio runtime started
    // with an empty path, see the dropped project.
    parser->read(folder + "config.json");
    config.setProjectDir(folder);
    config.setScriptFile(parser->entry());
    // The project folder also becomes the writable folder. The window is not reopened; only the
    // engine's copy and its search paths are updated.
    config.setWritablePath(folder);
    config.setShowConsole(parser->showConsole());
    RuntimeEngine::getInstance()->setProjectConfig(config);
}

void SimulatorWin::setupUI() {
    player::PlayerProtocol* player = player::PlayerProtocol::getInstance();
    player::PlayerMenuServiceProtocol* menus = player ? player->getMenuService() : nullptr;
    // Without a menu service, nothing is built and no listener is registered, so menu clicks and
    // drops go unhandled.
    if (!menus) {
        engine::log("SimulatorWin::setupUI() - no menu service");
        return;
    }
    const std::vector<player::PlayerMenuItem*> zoomItems =
        buildShellMenus(*menus, config, DeviceInfo::getInstance()->getLanguage(), *LanguageStrings::getInstance());

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::NativeWindow window = hwnd;
    auto* menuListener = engine::EventListenerCustom::create(
        "APP.EVENT", [this, window, zoomItems](engine::EventCustom* event) {
            onShellMenuEvent(event, config, window, zoomItems);
        });
    dispatcher->addEventListenerWithFixedPriority(menuListener, 1);
    auto* dropListener = engine::EventListenerCustom::create(
        "APP.EVENT.DROP", [this](engine::EventCustom* event) { onShellDropEvent(event, config); });
    dispatcher->addEventListenerWithFixedPriority(dropListener, 1);
}
