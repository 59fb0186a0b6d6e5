#pragma once
// Check boxes and radio buttons: a background image with a cross (check
// mark) on it while selected. A click on a check box turns it on or off; a
// click on a radio button turns it on, and its group turns the others off.
#include "engine/base/RefPtr.h"
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class AbstractCheckButton : public Widget {
public:
    bool init() override;
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled = "",
                      const std::string& frontCrossDisabled = "", TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType = TextureResType::LOCAL);

    virtual void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }

    Node* getRendererBackground() const { return _background; }
    Node* getRendererBackgroundSelected() const { return _backgroundSelected; }
    Node* getRendererFrontCross() const { return _frontCross; }
    Node* getRendererBackgroundDisabled() const { return _backgroundDisabled; }
    Node* getRendererFrontCrossDisabled() const { return _frontCrossDisabled; }
    /// The background's own size (zero without one).
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _background; }

protected:
    AbstractCheckButton() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void copySpecialProperties(Widget* model) override;
    /// Loads one image of the five into its slot.
    void loadImage(RefPtr<Node>* slot, ImageSource* source, const std::string& name, TextureResType texType,
                   int localZOrder);

    RefPtr<Node> _background;
    RefPtr<Node> _backgroundSelected;
    RefPtr<Node> _frontCross;
    RefPtr<Node> _backgroundDisabled;
    RefPtr<Node> _frontCrossDisabled;
    ImageSource _backgroundSource, _backgroundSelectedSource, _frontCrossSource, _backgroundDisabledSource,
        _frontCrossDisabledSource;
    bool _isSelected = false;
};

class CheckBox : public AbstractCheckButton {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(CheckBox*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType texType = TextureResType::LOCAL);
    /// The five images: background, selected background, cross, and the disabled background and cross.
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    void addEventListener(const ccCheckBoxCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);

protected:
    CheckBox() = default;
    void releaseUpEvent() override;
    Widget* createCloneInstance() override { return CheckBox::create(); }

private:
    ccCheckBoxCallback _callback;
};

class RadioButtonGroup;

class RadioButton : public AbstractCheckButton {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccRadioButtonCallback = std::function<void(RadioButton*, EventType)>;

    static RadioButton* create();
    static RadioButton* create(const std::string& background, const std::string& cross,
                               TextureResType texType = TextureResType::LOCAL);
    /// The five images: background, selected background, cross, and the disabled background and cross.
    static RadioButton* create(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType = TextureResType::LOCAL);
    ~RadioButton() override;
    void addEventListener(const ccRadioButtonCallback& callback) { _callback = callback; }
    void emitEvent(EventType type);
    RadioButtonGroup* getGroup() const { return _group; }

protected:
    friend class RadioButtonGroup;
    RadioButton() = default;
    void releaseUpEvent() override;
    Widget* createCloneInstance() override { return RadioButton::create(); }

private:
    ccRadioButtonCallback _callback;
    RadioButtonGroup* _group = nullptr;  // not retained: the group holds its buttons
};

class RadioButtonGroup : public Widget {
public:
    enum class EventType { SELECT_CHANGED };
    using ccRadioButtonGroupCallback = std::function<void(RadioButton*, int, EventType)>;

    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;
    void addEventListener(const ccRadioButtonGroupCallback& callback) { _callback = callback; }
    void addRadioButton(RadioButton* button);
    void removeRadioButton(RadioButton* button);
    /// Selects the button at the index (the others go off) and reports the change.
    void setSelectedButton(int index);
    /// The same for a button of the group (another button is ignored).
    void setSelectedButton(RadioButton* button);
    int getSelectedButtonIndex() const;
    int getNumberOfRadioButtons() const { return static_cast<int>(_buttons.size()); }
    RadioButton* getRadioButtonByIndex(int index) const;
    /// Takes every button out of the group.
    void removeAllRadioButtons();
    /// Selects like setSelectedButton without telling the listeners.
    void setSelectedButtonWithoutEvent(int index);
    void setSelectedButtonWithoutEvent(RadioButton* button);
    /// Whether a click on the selected button may leave none selected (no
    /// by default: a selected radio button stays on).
    void setAllowedNoSelection(bool allowed) { _allowedNoSelection = allowed; }
    bool isAllowedNoSelection() const { return _allowedNoSelection; }

private:
    friend class RadioButton;
    /// `button` was turned on by a click.
    void onChangedRadioButtonSelect(RadioButton* button);

    std::vector<RadioButton*> _buttons;  // retained
    RadioButton* _selected = nullptr;
    bool _allowedNoSelection = false;
    ccRadioButtonGroupCallback _callback;
};

}  // namespace ui
}  // namespace engine
