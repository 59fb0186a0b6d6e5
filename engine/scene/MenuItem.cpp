#include "engine/scene/MenuItem.h"

#include "engine/base/ScriptSupport.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
template <class T>
T* autoreleased(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A node's size; zero for none.
Size sizeOf(Node* node) { return node ? node->getContentSize() : Size(); }
}  // namespace

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    return autoreleased(item, item->initWithCallback(callback));
}

bool MenuItem::initWithCallback(const Callback& callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        BasicScriptEventData data(this);
        ScriptEvent event(kMenuClickedEvent, &data);
        engine->sendEvent(&event);
    }
    if (_callback) _callback(this);
}

MenuItemLabel* MenuItemLabel::create(Node* label) {
    auto* item = new MenuItemLabel();
    return autoreleased(item, item->initWithLabel(label));
}

bool MenuItemLabel::initWithLabel(Node* label) {
    initWithCallback(nullptr);
    _label = label;
    if (label) {
        setContentSize(label->getContentSize());
        addChild(label);
    }
    return true;
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    if (!_selected) _originalScale = getScaleX();
    MenuItem::selected();
    setScale(_originalScale * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    MenuItem::unselected();
    setScale(_originalScale);
}

MenuItemFont* MenuItemFont::create(const std::string& value) {
    auto* item = new MenuItemFont();
    item->_string = value;
    return autoreleased(item, item->initWithLabel(Node::create()));
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite) {
    auto* item = new MenuItemSprite();
    return autoreleased(item, item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite));
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite) {
    initWithCallback(nullptr);
    _normalImage = normalSprite;
    _selectedImage = selectedSprite;
    _disabledImage = disabledSprite;
    // The images fill the item from its corner.
    for (Node* image : {normalSprite, selectedSprite, disabledSprite}) {
        if (!image) continue;
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    setContentSize(sizeOf(normalSprite));
    updateImagesVisibility();
    return true;
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage) shown = _disabledImage;
    else if (_enabled && _selected && _selectedImage) shown = _selectedImage;
    for (Node* image : {_normalImage, _selectedImage, _disabledImage}) {
        if (image) image->setVisible(image == shown);
    }
}

MenuItemImage* MenuItemImage::create() {
    auto* item = new MenuItemImage();
    return autoreleased(item, item->initWithNormalSprite(nullptr, nullptr, nullptr));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage) {
    return create(normalImage, selectedImage, std::string());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage) {
    auto* item = new MenuItemImage();
    item->_normalName = normalImage;
    item->_selectedName = selectedImage;
    item->_disabledName = disabledImage;
    auto sprite = [](const std::string& name) -> Node* { return name.empty() ? nullptr : Sprite::create(name); };
    return autoreleased(item, item->initWithNormalSprite(sprite(normalImage), sprite(selectedImage),
                                                         sprite(disabledImage)));
}

MenuItemToggle* MenuItemToggle::create() {
    auto* item = new MenuItemToggle();
    return autoreleased(item, item->initWithCallback(nullptr));
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item) _subItems.pushBack(item);
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= static_cast<unsigned int>(_subItems.size())) return;
    _selectedIndex = index;
    if (_shown) removeChild(_shown, false);
    _shown = _subItems.at(index);
    if (_shown->getParent() == nullptr) addChild(_shown);
    setContentSize(_shown->getContentSize());
}

void MenuItemToggle::activate() {
    if (_enabled && !_subItems.empty()) {
        setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned int>(_subItems.size()));
    }
    MenuItem::activate();
}

}  // namespace engine
