#pragma once
// Menu items: nodes that a menu activates. An activated item that is
// enabled reports itself to the installed script engine as a MenuClicked
// script event and then calls its callback.
#include "engine/base/RefPtr.h"
#include <functional>
#include <string>

#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    /// An autoreleased item without a callback.
    static MenuItem* create();
    static MenuItem* create(const Callback& callback);

    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setCallback(const Callback& callback) { _callback = callback; }
    /// The item's rectangle in its parent's space (where a touch selects it).
    Rect rect() const;

protected:
    MenuItem() = default;
    bool initWithCallback(const Callback& callback);

    bool _selected = false;
    bool _enabled = true;
    Callback _callback;
};

/// An item shown as a label node (its child); it takes the label's size and
/// grows a little while the touch is on it. A disabled item shows its label
/// in the disabled colour (grey by default).
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label);
    Node* getLabel() const { return _label; }
    /// Shows another label node instead (null is refused).
    void setLabel(Node* label);
    /// The text of a label (a Label, LabelTTF or LabelBMFont); the item
    /// takes the label's new size.
    void setString(const std::string& text);
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;
    bool initWithLabel(Node* label);
    void placeLabel(Node* label);

    RefPtr<Node> _label;
    float _originalScale = 1.0f;
    Color3B _disabledColor{126, 126, 126};
    Color3B _enabledColor = Color3B::WHITE;  // the label's colour while disabled
};

/// A label item made from a text: a system-font label of it, in the font
/// and size that items made from now on get (the system's sans-serif, 32).
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& value);
    const std::string& getString() const { return _string; }

    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();
    /// This item's font size and font.
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

protected:
    MenuItemFont() = default;

    std::string _string;
    int _fontSize = 32;
    std::string _fontName;
};

/// An item shown as one of three nodes (children): normal, selected (while
/// the touch is on it) and disabled; a missing one shows the normal node.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }
    /// Shows another node in that state (the old one leaves the item); the
    /// normal image gives the item its size. Null removes the selected or
    /// disabled image (the normal one then shows).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite);
    /// Shows the one image that fits the item's state.
    void updateImagesVisibility();
    /// Puts `image` in the place of `slot`'s image.
    void replaceImage(RefPtr<Node>& slot, Node* image);

    RefPtr<Node> _normalImage;
    RefPtr<Node> _selectedImage;
    RefPtr<Node> _disabledImage;
};

/// A sprite item made from image files: each named image that can be found
/// becomes a sprite.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    const std::string& getNormalImageName() const { return _normalName; }
    const std::string& getSelectedImageName() const { return _selectedName; }
    const std::string& getDisabledImageName() const { return _disabledName; }
    /// Shows a sprite of the frame in that state.
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;

    std::string _normalName;
    std::string _selectedName;
    std::string _disabledName;
};

/// An item that steps through its sub-items on each activation; the selected
/// one is its child.
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create();
    void addSubItem(MenuItem* item);
    void setSelectedIndex(unsigned int index);
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }
    /// Replaces the sub-items; the first one shows.
    void setSubItems(const Vector<MenuItem*>& items);
    /// The sub-item shown (null without sub-items).
    MenuItem* getSelectedItem() const;

    void activate() override;

protected:
    MenuItemToggle() = default;

    Vector<MenuItem*> _subItems;
    unsigned int _selectedIndex = 0;
    MenuItem* _shown = nullptr;
};

}  // namespace engine
