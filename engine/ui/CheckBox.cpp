/*
 * Implements check boxes, radio buttons and radio groups on a shared base that holds five images:
 * background, selected background, cross, disabled background and disabled cross. Each image is
 * loaded into a slot with its source recorded so a clone can reload it, and the press-state
 * overrides choose which images are visible from _isSelected. CheckBox flips its state on release;
 * RadioButton only turns on and leaves the rest to its group. RadioButtonGroup retains its
 * buttons, tracks the selected one, and turns the previous one off when another is chosen. Each
 * button keeps a plain _group pointer, which removal and the group's destructor clear.
 */
#include "engine/ui/CheckBox.h"

#include <algorithm>

namespace engine {
namespace ui {

// Touch is on from the start for every check button.
bool AbstractCheckButton::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void AbstractCheckButton::loadTextures(const std::string& background, const std::string& backgroundSelected,
                                       const std::string& cross, const std::string& backgroundDisabled,
                                       const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(background, texType);
    loadTextureBackGroundSelected(backgroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backgroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// Backgrounds use z order -2 and crosses -1, so a cross draws over any background. The look is
// refreshed after each load.
void AbstractCheckButton::loadImage(RefPtr<Node>* slot, ImageSource* source, const std::string& name,
                                    TextureResType texType, int localZOrder) {
    replaceImage(slot, makeImage(name, texType), localZOrder);
    *source = *slot ? ImageSource{name, texType} : ImageSource{};
    centreImage(*slot);
    updateLook();
}

// The background sets the widget's size. Every image is then re-centred because each was centred
// for the old size; for example, a 30 x 30 background makes the widget 30 x 30 and centres the
// rest on it.
void AbstractCheckButton::loadTextureBackGround(const std::string& name, TextureResType texType) {
    replaceImage(&_background, makeImage(name, texType), -2);
    _backgroundSource = _background ? ImageSource{name, texType} : ImageSource{};
    if (_background) setContentSize(_background->getContentSize());
    for (Node* image : {_background, _backgroundSelected, _frontCross, _backgroundDisabled, _frontCrossDisabled})
        centreImage(image);
    updateLook();
}

void AbstractCheckButton::loadTextureFrontCross(const std::string& name, TextureResType texType) {
    loadImage(&_frontCross, &_frontCrossSource, name, texType, -1);
}

void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& name, TextureResType texType) {
    loadImage(&_backgroundSelected, &_backgroundSelectedSource, name, texType, -2);
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& name, TextureResType texType) {
    loadImage(&_backgroundDisabled, &_backgroundDisabledSource, name, texType, -2);
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType) {
    loadImage(&_frontCrossDisabled, &_frontCrossDisabledSource, name, texType, -1);
}

Size AbstractCheckButton::getVirtualRendererSize() const {
    return _background ? _background->getContentSize() : Size();
}

// Selection is copied after the images. If it already matches, setSelected does nothing and the
// updateLook from the loads stands.
void AbstractCheckButton::copySpecialProperties(Widget* model) {
    auto* button = dynamic_cast<AbstractCheckButton*>(model);
    if (!button) return;
    loadTextureBackGround(button->_backgroundSource.name, button->_backgroundSource.type);
    loadTextureBackGroundSelected(button->_backgroundSelectedSource.name, button->_backgroundSelectedSource.type);
    loadTextureFrontCross(button->_frontCrossSource.name, button->_frontCrossSource.type);
    loadTextureBackGroundDisabled(button->_backgroundDisabledSource.name, button->_backgroundDisabledSource.type);
    loadTextureFrontCrossDisabled(button->_frontCrossDisabledSource.name, button->_frontCrossDisabledSource.type);
    setSelected(button->_isSelected);
}

// An unchanged state returns before updateLook.
void AbstractCheckButton::setSelected(bool selected) {
    if (selected == _isSelected) return;
    _isSelected = selected;
    updateLook();
}

// Only the background and, while selected, the cross are shown.
void AbstractCheckButton::onPressStateChangedToNormal() {
    if (_background) _background->setVisible(true);
    if (_backgroundSelected) _backgroundSelected->setVisible(false);
    if (_backgroundDisabled) _backgroundDisabled->setVisible(false);
    if (_frontCrossDisabled) _frontCrossDisabled->setVisible(false);
    if (_frontCross) _frontCross->setVisible(_isSelected);
}

// The selected background replaces the background only when one is loaded; otherwise the
// background stays as it was. Disabled images are not touched here.
void AbstractCheckButton::onPressStateChangedToPressed() {
    if (_backgroundSelected) {
        if (_background) _background->setVisible(false);
        _backgroundSelected->setVisible(true);
    }
    if (_frontCross) _frontCross->setVisible(_isSelected);
}

// The disabled cross replaces the cross only while selected. Selected with both crosses, the
// disabled cross shows and the cross hides; selected without a disabled cross, the cross stays;
// unselected, both hide. Without a disabled background, the background stays as it was.
void AbstractCheckButton::onPressStateChangedToDisabled() {
    if (_backgroundDisabled) {
        if (_background) _background->setVisible(false);
        _backgroundDisabled->setVisible(true);
    }
    if (_backgroundSelected) _backgroundSelected->setVisible(false);
    const bool crossDisabled = _frontCrossDisabled && _isSelected;
    if (_frontCrossDisabled) _frontCrossDisabled->setVisible(crossDisabled);
    if (_frontCross) _frontCross->setVisible(_isSelected && !crossDisabled);
}

CheckBox* CheckBox::create() {
    auto* widget = new CheckBox();
    widget->init();
    widget->autorelease();
    return widget;
}

// The selected background and both disabled images get empty names.
CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType texType) {
    CheckBox* box = create();
    box->loadTextures(background, "", cross, "", "", texType);
    return box;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    CheckBox* box = create();
    box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, texType);
    return box;
}

void CheckBox::emitEvent(EventType type) { emitWidgetEvent(_callback, this, type); }

// The retain and release keep the box alive while the base handler and the listener run. The event
// reports the state after the flip.
void CheckBox::releaseUpEvent() {
    retain();
    Widget::releaseUpEvent();
    setSelected(!_isSelected);
    emitEvent(_isSelected ? EventType::SELECTED : EventType::UNSELECTED);
    release();
}

RadioButton* RadioButton::create() {
    auto* widget = new RadioButton();
    widget->init();
    widget->autorelease();
    return widget;
}

RadioButton* RadioButton::create(const std::string& background, const std::string& cross, TextureResType texType) {
    RadioButton* button = create();
    button->loadTextures(background, "", cross, "", "", texType);
    return button;
}

// Leaves the group if the button still points at one.
RadioButton::~RadioButton() {
    if (_group) _group->removeRadioButton(this);
}

RadioButton* RadioButton::create(const std::string& background, const std::string& backgroundSelected,
                                 const std::string& cross, const std::string& backgroundDisabled,
                                 const std::string& frontCrossDisabled, TextureResType texType) {
    RadioButton* button = create();
    button->loadTextures(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, texType);
    return button;
}

void RadioButton::emitEvent(EventType type) { emitWidgetEvent(_callback, this, type); }

// The same retain and release pair as CheckBox. A click on an unselected button turns it on,
// reports SELECTED to its own listener, and then lets the group turn the previous one off. Without
// a group, a click on a selected button does nothing.
void RadioButton::releaseUpEvent() {
    retain();
    Widget::releaseUpEvent();
    if (!_isSelected) {
        setSelected(true);
        emitEvent(EventType::SELECTED);
        if (_group) _group->onChangedRadioButtonSelect(this);
    } else if (_group && _group->isAllowedNoSelection()) {
        // The group lets the selected button go off: none is selected.
        _group->onChangedRadioButtonSelect(nullptr);
    }
    release();
}

RadioButtonGroup* RadioButtonGroup::create() {
    auto* widget = new RadioButtonGroup();
    widget->init();
    widget->autorelease();
    return widget;
}

// The list is swapped out and each button's _group cleared before its release, so a button
// destroyed by that release does not call back into this group.
RadioButtonGroup::~RadioButtonGroup() {
    std::vector<RadioButton*> buttons;
    buttons.swap(_buttons);
    for (RadioButton* button : buttons) {
        button->_group = nullptr;
        button->release();
    }
}

// Null and buttons already in the group are ignored. A button in another group is taken out of
// that group before it joins this one.
void RadioButtonGroup::addRadioButton(RadioButton* button) {
    if (!button || std::find(_buttons.begin(), _buttons.end(), button) != _buttons.end()) return;
    if (button->_group) button->_group->removeRadioButton(button);
    button->retain();
    button->_group = this;
    _buttons.push_back(button);
}

// A button not in the group is ignored. The release comes last because it may destroy the button.
void RadioButtonGroup::removeRadioButton(RadioButton* button) {
    auto it = std::find(_buttons.begin(), _buttons.end(), button);
    if (it == _buttons.end()) return;
    _buttons.erase(it);
    if (_selected == button) _selected = nullptr;
    button->_group = nullptr;
    button->release();
}

// Out of range gives null; with three buttons, both -1 and 3 give null.
RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(_buttons.size()) ? _buttons[static_cast<size_t>(index)] : nullptr;
}

// -1 when nothing is selected; null is never in the list because addRadioButton rejects it.
int RadioButtonGroup::getSelectedButtonIndex() const {
    auto it = std::find(_buttons.begin(), _buttons.end(), _selected);
    return it == _buttons.end() ? -1 : static_cast<int>(it - _buttons.begin());
}

// The new button is turned on first; the group then turns the previous one off and reports the
// change. The new button gets no event of its own.
void RadioButtonGroup::setSelectedButton(int index) {
    RadioButton* button = getRadioButtonByIndex(index);
    if (!button) return;
    button->setSelected(true);
    onChangedRadioButtonSelect(button);
}

void RadioButtonGroup::setSelectedButton(RadioButton* button) {
    auto it = std::find(_buttons.begin(), _buttons.end(), button);
    if (it != _buttons.end()) setSelectedButton(static_cast<int>(it - _buttons.begin()));
}

// Removing from the back avoids shifting the rest of the list; each removal drops the group's
// hold.
void RadioButtonGroup::removeAllRadioButtons() {
    while (!_buttons.empty()) removeRadioButton(_buttons.back());
}

// Turns the others off and records the selection; no button event and no group callback.
void RadioButtonGroup::setSelectedButtonWithoutEvent(int index) {
    RadioButton* button = getRadioButtonByIndex(index);
    if (!button) return;
    for (RadioButton* each : _buttons)
        if (each != button) each->setSelected(false);
    button->setSelected(true);
    _selected = button;
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(RadioButton* button) {
    auto it = std::find(_buttons.begin(), _buttons.end(), button);
    if (it != _buttons.end()) setSelectedButtonWithoutEvent(static_cast<int>(it - _buttons.begin()));
}

// The retain and release keep the group alive while listeners run. For example, with buttons A, B
// and C and A selected, choosing C turns A off and sends it UNSELECTED, sets _selected to C, then
// calls back with (C, 2, SELECT_CHANGED). Choosing A again skips the unselect, and null reports
// index -1.
void RadioButtonGroup::onChangedRadioButtonSelect(RadioButton* button) {
    retain();
    if (_selected && _selected != button) {
        RadioButton* previous = _selected;
        previous->setSelected(false);
        previous->emitEvent(RadioButton::EventType::UNSELECTED);
    }
    _selected = button;
    const int index = getSelectedButtonIndex();
    callWidgetCallback(_callback, button, index, EventType::SELECT_CHANGED);
    release();
}

}  // namespace ui
}  // namespace engine
