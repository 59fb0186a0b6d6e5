/*
 * Implements menu items and their variants. MenuItem holds the enabled and selected flags and a
 * callback, and activate is the path that reports a click. Label, sprite and toggle items keep
 * their visuals as child nodes and update them in their overrides of selected, unselected,
 * setEnabled or activate. The item's content size follows the node that shows it. The factories
 * build an item, run its init and autorelease it, deleting it if init fails.
 */
#include "engine/scene/MenuItem.h"

#include "engine/base/ScriptSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelHost.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
// A failed init deletes the object and yields null; a successful one autoreleases it.
template <class T>
T* autoreleased(T* object, bool ok) {
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The look of the font items made from now on: the system's sans-serif, 32.
std::string& menuItemFontName() {
    // Read by every MenuItemFont::create call and changed by setFontName. Being function-local, it
    // is constructed on first use.
    static std::string name;
    return name;
}
// Read only when an item is created, so changing it leaves existing items as they are.
int g_menuItemFontSize = 32;

// A node's size; zero for none.
Size sizeOf(Node* node) { return node ? node->getContentSize() : Size(); }
}  // namespace

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    return autoreleased(item, item->initWithCallback(callback));
}

bool MenuItem::initWithCallback(const Callback& callback) {
    // With a centred anchor, the item's position is its centre.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

Rect MenuItem::rect() const {
    // Subtracts the anchor offset from the position to get the bottom-left corner in the parent's
    // space; scale and rotation are not applied.
    const Vec2& anchor = getAnchorPointInPoints();
    return Rect(getPosition().x - anchor.x, getPosition().y - anchor.y, getContentSize().width,
                getContentSize().height);
}

void MenuItem::activate() {
    // A disabled item neither sends the script event nor calls the callback.
    if (!_enabled) return;
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        BasicScriptEventData data(this);
        ScriptEvent event(kMenuClickedEvent, &data);
        // The script engine hears of the click before the callback runs.
        engine->sendEvent(&event);
    }
    if (_callback) _callback(this);
}

MenuItemLabel* MenuItemLabel::create(Node* label) {
    auto* item = new MenuItemLabel();
    return autoreleased(item, item->initWithLabel(label));
}

bool MenuItemLabel::initWithLabel(Node* label) {
    // This always succeeds; a null label leaves the item without a label child.
    initWithCallback(nullptr);
    placeLabel(label);
    return true;
}

void MenuItemLabel::placeLabel(Node* label) {
    _label = label;
    if (!label) return;
    // The label fills the item from its corner.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    setContentSize(label->getContentSize());
    // A label that is already this item's child is not added a second time.
    if (label->getParent() != this) addChild(label);
    // The label's colour at this point is what setEnabled(true) restores later.
    _enabledColor = label->getColor();
    if (!_enabled) label->setColor(_disabledColor);
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label) {
        log("MenuItemLabel::setLabel() - the label should not be null");
        return;
    }
    if (label == _label) return;
    if (_label) {
        // The outgoing label gets its own colour back before it leaves, instead of keeping the
        // disabled colour.
        if (!_enabled) _label->setColor(_enabledColor);
        removeChild(_label, true);
    }
    placeLabel(label);
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(_label.get())) {
        label->setString(text);
    } else if (auto* host = dynamic_cast<LabelHost*>(_label.get())) {
        host->setString(text);
    } else {
        log("MenuItemLabel::setString() - the item's label shows no text");
        return;
    }
    // The item's size follows the text, so the menu's hit test matches what is shown.
    setContentSize(_label->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    _disabledColor = color;
    if (!_enabled && _label) _label->setColor(color);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a real change, since disabling twice would otherwise record the disabled colour
    // as the enabled one.
    if (_enabled != enabled && _label) {
        if (enabled) {
            _label->setColor(_enabledColor);
        } else {
            _enabledColor = _label->getColor();
            _label->setColor(_disabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    // The scale is saved only on the first selection, so repeated calls stay at 1.2 times the
    // original. From scale 1 the item shows 1.2, and unselected returns it to 1.
    if (!_selected) _originalScale = getScaleX();
    MenuItem::selected();
    setScale(_originalScale * 1.2f);
}

void MenuItemLabel::unselected() {
    // A disabled item keeps both its scale and its selected flag.
    if (!_enabled) return;
    MenuItem::unselected();
    setScale(_originalScale);
}

MenuItemFont* MenuItemFont::create(const std::string& value) {
    auto* item = new MenuItemFont();
    item->_string = value;
    // The item takes the global size and name at creation, and later changes to them do not affect
    // it.
    item->_fontSize = g_menuItemFontSize;
    item->_fontName = menuItemFontName();
    Node* label = Label::createWithSystemFont(value, item->_fontName, static_cast<float>(item->_fontSize));
    // If no label could be made, an empty node takes its place so that the item still exists.
    return autoreleased(item, item->initWithLabel(label ? label : Node::create()));
}

void MenuItemFont::setFontSize(int size) { g_menuItemFontSize = size; }
int MenuItemFont::getFontSize() { return g_menuItemFontSize; }
void MenuItemFont::setFontName(const std::string& name) { menuItemFontName() = name; }
const std::string& MenuItemFont::getFontName() { return menuItemFontName(); }

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    // Only a Label child changes font; for any other label, only the recorded value changes.
    if (auto* label = dynamic_cast<Label*>(_label.get())) {
        label->setSystemFontSize(static_cast<float>(size));
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(_label.get())) {
        label->setSystemFontName(name);
        setContentSize(label->getContentSize());
    }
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
    // Only the normal image sets the size, and without one the size is zero.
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

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again does nothing.
    if (image == slot) return;
    // The old node is removed only if it is still this item's child.
    if (slot && slot->getParent() == this) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        if (image->getParent() != this) addChild(image);
    }
    // The size is recomputed from the normal image, whichever slot changed.
    setContentSize(sizeOf(_normalImage));
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) { replaceImage(_normalImage, image); }
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_selectedImage, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabledImage, image); }

void MenuItemSprite::updateImagesVisibility() {
    // The disabled image wins when the item is disabled, then the selected image when it is
    // enabled and selected, else the normal one. If the chosen image is missing and there is no
    // normal image either, every image is hidden.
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
    // An empty name gives no image for that state.
    auto sprite = [](const std::string& name) -> Node* { return name.empty() ? nullptr : Sprite::create(name); };
    return autoreleased(item, item->initWithNormalSprite(sprite(normalImage), sprite(selectedImage),
                                                         sprite(disabledImage)));
}

namespace {
// A null frame yields a null image, which removes that state's image.
Node* spriteOfFrame(SpriteFrame* frame) { return frame ? Sprite::createWithSpriteFrame(frame) : nullptr; }
}  // namespace

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) { setNormalImage(spriteOfFrame(frame)); }
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) { setSelectedImage(spriteOfFrame(frame)); }
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) { setDisabledImage(spriteOfFrame(frame)); }

MenuItemToggle* MenuItemToggle::create() {
    auto* item = new MenuItemToggle();
    return autoreleased(item, item->initWithCallback(nullptr));
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    // Adding a sub-item does not show it; setSelectedIndex or activate does.
    if (item) _subItems.pushBack(item);
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    // Out-of-range indices are ignored, and the current sub-item stays.
    if (index >= static_cast<unsigned int>(_subItems.size())) return;
    _selectedIndex = index;
    // The old sub-item is detached but stays in _subItems for later use.
    if (_shown) removeChild(_shown, false);
    _shown = _subItems.at(index);
    // A sub-item that already has a parent is not added again.
    if (_shown->getParent() == nullptr) addChild(_shown);
    setContentSize(_shown->getContentSize());
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items) {
    if (_shown) removeChild(_shown, false);
    _shown = nullptr;
    _subItems = items;
    // With an empty list, setSelectedIndex returns early and nothing is shown.
    _selectedIndex = 0;
    setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < static_cast<unsigned int>(_subItems.size()) ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate() {
    if (_enabled && !_subItems.empty()) {
        // Cycles the index, so with three sub-items 2 becomes 0. The base activate runs
        // afterwards, so the callback sees the new index.
        setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned int>(_subItems.size()));
    }
    MenuItem::activate();
}

}  // namespace engine
