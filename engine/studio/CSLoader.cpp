/*
 * Builds node trees from layout JSON. createNode reads and parses the file, then makeNode recurses
 * through the objects: it creates each node by class name, applies the common properties, calls
 * the caller's callback, hands custom properties to the GUIReader registry and attaches children.
 * Texts marked localized go through the current localization manager. When the layout's animation
 * lists named animations, the finished root is registered with the action manager under the file
 * name, and timelines are delegated to the timeline cache.
 */
#include "engine/studio/CSLoader.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/JsonFields.h"
#include "engine/files/JsonParse.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/ActionManagerEx.h"
#include "engine/studio/ActionTimelineCache.h"
#include "engine/studio/GUIReader.h"
#include "engine/studio/LocalizationManager.h"
#include "engine/studio/ObjectFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {

// A point or size object {"x", "y"}; `fallback` for what it lacks.
Vec2 pointOf(const rapidjson::Value& item, const char* name, const Vec2& fallback) {
    // A missing object returns the fallback whole. A present one fills only its missing
    // coordinates, e.g. {"x": 5} over fallback (1, 2) gives (5, 2).
    const rapidjson::Value* value = json::member(item, name);
    if (!value) return fallback;
    return Vec2(json::number(*value, "x", fallback.x), json::number(*value, "y", fallback.y));
}

// Each property falls back to the node's current value, so a key the layout lacks leaves whatever
// the node was created with.
void readProperties(const rapidjson::Value& item, Node* node) {
    node->setName(json::text(item, "name", node->getName()));
    node->setTag(json::integer(item, "tag", node->getTag()));
    node->setAnchorPoint(pointOf(item, "anchorPoint", node->getAnchorPoint()));
    node->setPosition(pointOf(item, "position", node->getPosition()));
    const Vec2 scale = pointOf(item, "scale", Vec2(node->getScaleX(), node->getScaleY()));
    node->setScale(scale.x, scale.y);
    node->setRotation(json::number(item, "rotation", node->getRotationSkewX()));
    node->setOpacity(static_cast<uint8_t>(json::integer(item, "opacity", node->getOpacity())));
    node->setVisible(json::boolean(item, "visible", node->isVisible()));
}

// A text of the layout: with "isLocalized" true the layout holds its key,
// and the current localization manager gives the text.
std::string layoutText(const rapidjson::Value& item, const char* name) {
    const std::string text = json::text(item, name);
    // Without "isLocalized" the stored text is shown as is. With it, a key the manager has no text
    // for comes back unchanged.
    if (!json::boolean(item, "isLocalized", false)) return text;
    return studio::LocalizationHelper::getCurrentManager()->getLocalizationString(text);
}

// The widgets of the layout files that show text.
Node* makeTextWidget(const std::string& className, const rapidjson::Value& item) {
    if (className == "Text") {
        auto* text = ui::Text::create(layoutText(item, "text"), json::text(item, "fontName", "Arial"),
                                      json::number(item, "fontSize", 20));
        return text;
    }
    if (className == "Button") {
        const std::string normal = json::text(item, "normalFileName");
        // With no normal image, the button is created without images.
        auto* button = normal.empty() ? ui::Button::create()
                                      : ui::Button::create(normal, json::text(item, "pressedFileName"),
                                                           json::text(item, "disabledFileName"));
        if (!button) return nullptr;
        // Title font size and name default to the button's own, so only keys present in the layout
        // change them.
        button->setTitleFontSize(json::number(item, "titleFontSize", button->getTitleFontSize()));
        button->setTitleFontName(json::text(item, "titleFontName", button->getTitleFontName()));
        button->setTitleText(layoutText(item, "titleText"));
        return button;
    }
    if (className == "TextField") {
        auto* field = ui::TextField::create(layoutText(item, "placeHolder"), json::text(item, "fontName", "Arial"),
                                            json::integer(item, "fontSize", 20));
        // The text is set only when the layout has a "text" key; otherwise the field keeps only
        // its placeholder.
        if (field && json::member(item, "text")) field->setString(layoutText(item, "text"));
        return field;
    }
    return nullptr;
}

bool isTextWidget(const std::string& className) {
    return className == "Text" || className == "Button" || className == "TextField";
}

Node* makeNode(const rapidjson::Value& item, const std::function<void(Ref*)>& callback) {
    // Non-object entries, such as a stray number in "children", yield null, and the parent skips
    // them.
    if (!item.IsObject()) return nullptr;
    std::string className = "Node";
    auto member = item.FindMember("classname");
    if (member != item.MemberEnd() && member->value.IsString()) className = member->value.GetString();

    Node* node = nullptr;
    if (className == "Node") {
        node = Node::create();
    } else if (className == "Sprite") {
        const std::string file = json::text(item, "fileName");
        // An empty "fileName" gives a sprite without an image. A named image that cannot be
        // created is logged and drops this node together with its whole subtree.
        node = file.empty() ? Sprite::create() : Sprite::create(file);
        if (!node) {
            log("CSLoader: cannot show image %s", file.c_str());
            return nullptr;
        }
    } else {
        // A class a script registered with the object factory comes first.
        node = dynamic_cast<Node*>(ObjectFactory::getInstance()->createObject(className));
        // Built-in text widgets are tried only after the factory, so a registered "Button"
        // replaces the built-in one. "Node" and "Sprite" are decided before the factory is asked.
        if (!node && isTextWidget(className)) node = makeTextWidget(className, item);
        if (!node) {
            log("CSLoader: no node class %s", className.c_str());
            return nullptr;
        }
    }
    // Properties are applied before the callback, so the callback sees the node's name and tag.
    // The callback also runs before any children are made, which gives parents-first order.
    readProperties(item, node);
    if (callback) callback(node);

    member = item.FindMember("customProperty");
    if (member != item.MemberEnd()) {
        // A string value is parsed as JSON first. Text that does not parse is dropped without a
        // log line.
        if (member->value.IsString()) {
            rapidjson::Document options;
            if (!json::parse(options, member->value.GetString(), member->value.GetStringLength()).IsError())
                studio::GUIReader::getInstance()->applyCustomProperties(className, node, options);
        } else {
            studio::GUIReader::getInstance()->applyCustomProperties(className, node, member->value);
        }
    }

    member = item.FindMember("children");
    if (member != item.MemberEnd() && member->value.IsArray()) {
        for (const auto& childJson : member->value.GetArray()) {
            // A child that fails is skipped; its siblings are still added.
            if (Node* child = makeNode(childJson, callback)) node->addChild(child);
        }
    }
    return node;
}

}  // namespace

Node* CSLoader::createNode(const std::string& filename) { return createNode(filename, nullptr); }

Node* CSLoader::createNode(const std::string& filename, const std::function<void(Ref*)>& callback) {
    std::string text = FileUtils::getInstance()->getStringFromFile(filename);
    // An empty or missing file returns null without a log line, while a parse failure is logged.
    if (text.empty()) return nullptr;
    rapidjson::Document layout;
    if (json::parse(layout, text).IsError()) {
        log("CSLoader: cannot parse %s", filename.c_str());
        return nullptr;
    }
    Node* root = makeNode(layout, callback);
    // A layout with named animations: they play on this tree by name.
    const rapidjson::Value* animation = json::member(layout, "animation");
    const rapidjson::Value* names = animation ? json::array(*animation, "animationList") : nullptr;
    // Registration needs a root, so a layout whose root object fails makes no entry.
    if (root && names && !names->Empty()) studio::ActionManagerEx::getInstance()->addLayout(filename, root);
    return root;
}

studio::timeline::ActionTimeline* CSLoader::createTimeline(const std::string& filename) {
    return studio::timeline::ActionTimelineCache::getInstance()->createAction(filename);
}

}  // namespace engine
