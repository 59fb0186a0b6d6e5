// Script classes of "ccui" (the widgets, the nine-slice picture, the layout
// parameters, Helper, the constant tables) and cc.EventListenerFocus.
#include "src/engine-bindings/ui/UiBindings.h"

#include <initializer_list>

#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "src/engine-bindings/common/BlendFunc.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/EventListenerFocus.h"
#include "engine/ui/Widgets.h"

using namespace engine::ui;
using namespace engine::lua;

namespace {

using Str = const std::string&;
// A function-pointer type that picks one overload of a static create by its arguments.
// Creator<Button> names the zero-argument Button::create, and Creator<Button, Str, Str, Str,
// TextureResType> the three-file one with a resource type.
template <class R, class... A>
using Creator = R* (*)(A...);

// The forms of the widgets' image loaders that scripts use most: local
// files with the later images left out.
Button* buttonOf(Str normal) { return Button::create(normal); }
// Normal and selected images; the disabled one is left out.
Button* buttonOfTwo(Str normal, Str selected) { return Button::create(normal, selected); }
// All three images, with no resource type argument.
Button* buttonOfThree(Str normal, Str selected, Str disabled) { return Button::create(normal, selected, disabled); }
// Two-image form of loadTextures. The three-image wrapper and the engine's full signature are
// listed after it in kButtonFunctions.
void buttonTextures(Button* self, Str normal, Str selected) { self->loadTextures(normal, selected); }
void buttonTexturesThree(Button* self, Str normal, Str selected, Str disabled) {
    self->loadTextures(normal, selected, disabled);
}
// Single-file forms of the per-state loaders, each without a resource type argument.
void buttonNormal(Button* self, Str file) { self->loadTextureNormal(file); }
void buttonPressed(Button* self, Str file) { self->loadTexturePressed(file); }
void buttonDisabled(Button* self, Str file) { self->loadTextureDisabled(file); }
// Background and cross only; the five-image form follows.
CheckBox* checkBoxOf(Str background, Str cross) { return CheckBox::create(background, cross); }
CheckBox* checkBoxOfFive(Str background, Str selected, Str cross, Str backgroundDisabled, Str crossDisabled) {
    return CheckBox::create(background, selected, cross, backgroundDisabled, crossDisabled);
}
// The same two-image and five-image forms, for radio buttons.
RadioButton* radioButtonOf(Str background, Str cross) { return RadioButton::create(background, cross); }
RadioButton* radioButtonOfFive(Str background, Str selected, Str cross, Str backgroundDisabled, Str crossDisabled) {
    return RadioButton::create(background, selected, cross, backgroundDisabled, crossDisabled);
}
// Taking AbstractCheckButton lets one wrapper serve both CheckBox and RadioButton, since both are
// registered with ccui.AbstractCheckButton as their script base.
void checkTextures(AbstractCheckButton* self, Str background, Str selected, Str cross) {
    self->loadTextures(background, selected, cross);
}
void checkTexturesFive(AbstractCheckButton* self, Str background, Str selected, Str cross, Str backgroundDisabled,
                       Str crossDisabled) {
    self->loadTextures(background, selected, cross, backgroundDisabled, crossDisabled);
}
// Single-file background and front-cross loaders, shared by both check buttons.
void checkBackground(AbstractCheckButton* self, Str file) { self->loadTextureBackGround(file); }
void checkCross(AbstractCheckButton* self, Str file) { self->loadTextureFrontCross(file); }
// Bar and ball images, with no resource type.
Slider* sliderOf(Str bar, Str ball) { return Slider::create(bar, ball); }
void sliderBar(Slider* self, Str file) { self->loadBarTexture(file); }
void sliderProgress(Slider* self, Str file) { self->loadProgressBarTexture(file); }
// Only the normal ball image; the pressed and disabled ones are left out.
void sliderBall(Slider* self, Str normal) { self->loadSlidBallTextures(normal); }
// All three ball images, without a resource type.
void sliderBalls(Slider* self, Str normal, Str pressed, Str disabled) {
    self->loadSlidBallTextures(normal, pressed, disabled);
}
// Script indices arrive as double, and toIntegral turns them into ssize_t before the list view
// sees them.
void insertItem(ListView* self, Widget* item, double index) { self->insertCustomItem(item, toIntegral<ssize_t>(index)); }
// The same double-to-ssize_t conversion, for removing an item.
void removeItem(ListView* self, double index) { self->removeItem(toIntegral<ssize_t>(index)); }
// The same conversion for fetching an item; the item comes back as a Widget.
Widget* itemAt(ListView* self, double index) { return self->getItem(toIntegral<ssize_t>(index)); }
// Background image from a file alone; the engine's own signature is listed beside it in
// kLayoutFunctions.
void layoutImage(Layout* self, Str file) { self->setBackGroundImage(file); }
// Two colours set the layout's gradient. The one-colour overload is picked with Method in
// kLayoutFunctions.
void layoutGradient(Layout* self, const engine::Color3B& start, const engine::Color3B& end) {
    self->setBackGroundColor(start, end);
}
using ListViewScrollToItem = Method<ListView, void, ssize_t, const engine::Vec2&, const engine::Vec2&>;
using ListViewScrollToItemIn = Method<ListView, void, ssize_t, const engine::Vec2&, const engine::Vec2&, float>;
// Page indices, like list indices, arrive as double and pass through toIntegral.
void removePage(PageView* self, double index) { self->removePageAtIndex(toIntegral<ssize_t>(index)); }
void scrollToPage(PageView* self, double index) { self->scrollToPage(toIntegral<ssize_t>(index)); }
void setCurrentPage(PageView* self, double index) { self->setCurrentPageIndex(toIntegral<ssize_t>(index)); }

// Colour-only outline with a fixed size of 1.
void textOutline(Text* self, const engine::Color4B& color) { self->enableOutline(color, 1); }
// Shadow with no arguments: black, with an offset of (2, -2).
void textShadow(Text* self) { self->enableShadow(engine::Color4B::BLACK, engine::Size(2, -2)); }
// A shadow in the given colour, with the same (2, -2) offset.
void textShadowOffset(Text* self, const engine::Color4B& color) { self->enableShadow(color, engine::Size(2, -2)); }
// Single-file forms of the image view's creator and texture loader.
ImageView* imageViewOf(Str file) { return ImageView::create(file); }
void imageViewTexture(ImageView* self, Str file) { self->loadTexture(file); }
// Single-texture forms for the loading bar; the engine's forms that take a float or a resource
// type sit beside them.
LoadingBar* loadingBarOf(Str texture) { return LoadingBar::create(texture); }
void loadingBarTexture(LoadingBar* self, Str texture) { self->loadTexture(texture); }

// Returns the static focused widget and ignores the widget it is called on, so any widget can be
// asked.
Widget* currentFocus(Widget*) { return Widget::getCurrentFocusedWidget(); }
// The form with no arguments; the Size form is listed beside it in kWidgetFunctions.
void updateToParent(Widget* self) { self->updateSizeAndPosition(); }

// Nine-slice pictures: a file, a rectangle of it, cap insets before or after.
Scale9Sprite* scale9Of(Str file) { return Scale9Sprite::create(file); }
// A file and a rectangle of it.
Scale9Sprite* scale9OfRect(Str file, const engine::Rect& rect) { return Scale9Sprite::create(file, rect); }
// A file, a rectangle, then the cap insets.
Scale9Sprite* scale9OfRectInsets(Str file, const engine::Rect& rect, const engine::Rect& capInsets) {
    return Scale9Sprite::create(file, rect, capInsets);
}
// Cap insets come before the file and are passed on in that order.
Scale9Sprite* scale9OfInsetsFile(const engine::Rect& capInsets, Str file) {
    return Scale9Sprite::create(capInsets, file);
}
// The frame and frame-name forms, listed beside the engine's own in kScale9SpriteFunctions.
Scale9Sprite* scale9OfFrame(engine::SpriteFrame* frame) { return Scale9Sprite::createWithSpriteFrame(frame); }
Scale9Sprite* scale9OfFrameName(Str name) { return Scale9Sprite::createWithSpriteFrameName(name); }
// The init forms return the engine's success flag to the script.
bool scale9InitFile(Scale9Sprite* self, Str file) { return self->initWithFile(file); }
bool scale9InitFileRect(Scale9Sprite* self, Str file, const engine::Rect& rect) {
    return self->initWithFile(file, rect);
}
// Insets-first init: the rectangle passed on is Rect::ZERO, and the insets go last.
bool scale9InitInsetsFile(Scale9Sprite* self, const engine::Rect& capInsets, Str file) {
    return self->initWithFile(file, engine::Rect::ZERO, capInsets);
}
bool scale9InitFrame(Scale9Sprite* self, engine::SpriteFrame* frame) { return self->initWithSpriteFrame(frame); }
bool scale9InitFrameName(Scale9Sprite* self, Str name) { return self->initWithSpriteFrameName(name); }
// setSpriteFrame with the frame alone; its result is returned to the script.
bool scale9SetFrame(Scale9Sprite* self, engine::SpriteFrame* frame) { return self->setSpriteFrame(frame); }
using SpriteUpdate = bool (Scale9Sprite::*)(engine::Sprite*, const engine::Rect&, bool, const engine::Rect&);
using TrimmedSpriteUpdate = bool (Scale9Sprite::*)(engine::Sprite*, const engine::Rect&, bool, const engine::Vec2&,
                                                   const engine::Size&, const engine::Rect&);

// Horizontal alignment alone, or horizontal with vertical; both are listed under
// setTitleAlignment.
void buttonTitleAlignment(Button* self, engine::TextHAlignment h) { self->setTitleAlignment(h); }
void buttonTitleAlignments(Button* self, engine::TextHAlignment h, engine::TextVAlignment v) {
    self->setTitleAlignment(h, v);
}
// Single-file loaders for the selected background and the disabled images.
void checkBackgroundSelected(AbstractCheckButton* self, Str file) { self->loadTextureBackGroundSelected(file); }
void checkBackgroundDisabled(AbstractCheckButton* self, Str file) { self->loadTextureBackGroundDisabled(file); }
void checkCrossDisabled(AbstractCheckButton* self, Str file) { self->loadTextureFrontCrossDisabled(file); }
// Single-file ball loaders, one for each state.
void sliderBallNormal(Slider* self, Str file) { self->loadSlidBallTextureNormal(file); }
void sliderBallPressed(Slider* self, Str file) { self->loadSlidBallTexturePressed(file); }
void sliderBallDisabled(Slider* self, Str file) { self->loadSlidBallTextureDisabled(file); }
// The text field's cursor: the first byte of the text (none: keep the cursor).
void fieldCursorChar(TextField* self, Str cursor) {
    if (!cursor.empty()) self->setCursorChar(cursor[0]);
}
// Returns the cursor character as a one-character string, the same shape fieldCursorChar reads.
std::string fieldCursorCharOf(TextField* self) { return std::string(1, self->getCursorChar()); }
// Only the first byte is used, so "*#" sets '*'. An empty string leaves the password character
// unchanged.
void fieldPasswordChar(TextField* self, Str character) {
    if (!character.empty()) self->setPasswordStyleText(character[0]);
}
// A one-character string holding the password character.
std::string fieldPasswordCharOf(TextField* self) { return std::string(1, self->getPasswordStyleText()); }
// attachWithIME and detachWithIME are wrapped so that their bool result goes back to the script.
bool fieldAttach(TextField* self) { return self->attachWithIME(); }
bool fieldDetach(TextField* self) { return self->detachWithIME(); }
// Edit boxes built from one, two or three nine-slice pictures.
EditBox* editBoxOfSprite(const engine::Size& size, Scale9Sprite* normal) { return EditBox::create(size, normal); }
EditBox* editBoxOfSprites(const engine::Size& size, Scale9Sprite* normal, Scale9Sprite* pressed) {
    return EditBox::create(size, normal, pressed);
}
EditBox* editBoxOfThreeSprites(const engine::Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                               Scale9Sprite* disabled) {
    return EditBox::create(size, normal, pressed, disabled);
}
// Selects by index or by button without firing the group's event.
void groupSelectQuietly(RadioButtonGroup* self, int index) { self->setSelectedButtonWithoutEvent(index); }
void groupSelectButtonQuietly(RadioButtonGroup* self, RadioButton* button) {
    self->setSelectedButtonWithoutEvent(button);
}
// Helper takes and gives character counts as numbers.
std::string subString(Str text, double start, double length) {
    // Start and length arrive as doubles, and toIntegral converts them to size_t before Helper
    // takes the substring.
    return Helper::getSubStringOfUTF8String(text, toIntegral<std::size_t>(start), toIntegral<std::size_t>(length));
}
// Edit boxes built from one, two or three image files, with no resource type.
EditBox* editBoxOf(const engine::Size& size, Str normal) { return EditBox::create(size, normal); }
EditBox* editBoxOfTwo(const engine::Size& size, Str normal, Str pressed) {
    return EditBox::create(size, normal, pressed);
}
EditBox* editBoxOfThree(const engine::Size& size, Str normal, Str pressed, Str disabled) {
    return EditBox::create(size, normal, pressed, disabled);
}

// Methods of ccui.Widget. Most bind engine members one to one, while getCurrentFocusedWidget and
// the no-argument updateSizeAndPosition go through the wrappers above.
const luaL_Reg kWidgetFunctions[] = {
    {"create", bindClass<&Widget::create>},
    {"setTouchEnabled", bind<&Widget::setTouchEnabled>},
    {"isTouchEnabled", bind<&Widget::isTouchEnabled>},
    {"setEnabled", bind<&Widget::setEnabled>},
    {"isEnabled", bind<&Widget::isEnabled>},
    {"setBright", bind<&Widget::setEnabled>},
    {"setHighlighted", bind<&Widget::setHighlighted>},
    {"isHighlighted", bind<&Widget::isHighlighted>},
    {"setSwallowTouches", bind<&Widget::setSwallowTouches>},
    {"isSwallowTouches", bind<&Widget::isSwallowTouches>},
    {"setPropagateTouchEvents", bind<&Widget::setPropagateTouchEvents>},
    {"isPropagateTouchEvents", bind<&Widget::isPropagateTouchEvents>},
    {"hitTest", bind<&Widget::hitTest>},
    {"isClippingParentContainsPoint", bind<&Widget::isClippingParentContainsPoint>},
    {"getWidgetParent", bind<&Widget::getWidgetParent>},
    {"getTouchBeganPosition", bind<&Widget::getTouchBeganPosition>},
    {"getTouchMovePosition", bind<&Widget::getTouchMovePosition>},
    {"getTouchEndPosition", bind<&Widget::getTouchEndPosition>},
    {"isClippingEnabled", bind<&Widget::isClippingEnabled>},
    {"ignoreContentAdaptWithSize", bind<&Widget::ignoreContentAdaptWithSize>},
    {"isIgnoreContentAdaptWithSize", bind<&Widget::isIgnoreContentAdaptWithSize>},
    {"setFocusEnabled", bind<&Widget::setFocusEnabled>},
    {"isFocusEnabled", bind<&Widget::isFocusEnabled>},
    {"isFocused", bind<&Widget::isFocused>},
    {"requestFocus", bind<&Widget::requestFocus>},
    {"getCurrentFocusedWidget", bindSelf<&currentFocus>},
    {"setLayoutParameter", bind<&Widget::setLayoutParameter>},
    {"getLayoutParameter", bind<&Widget::getLayoutParameter>},
    {"setFocused", bind<&Widget::setFocused>},
    {"clone", bind<&Widget::clone>},
    {"setSizeType", bind<&Widget::setSizeType>},
    {"getSizeType", bind<&Widget::getSizeType>},
    {"setSizePercent", bind<&Widget::setSizePercent>},
    {"getSizePercent", bind<&Widget::getSizePercent>},
    {"setPositionType", bind<&Widget::setPositionType>},
    {"getPositionType", bind<&Widget::getPositionType>},
    {"setPositionPercent", bind<&Widget::setPositionPercent>},
    {"getPositionPercent", bind<&Widget::getPositionPercent>},
    {"updateSizeAndPosition",
     forms<WithSelf<&updateToParent>, Member<Method<Widget, void, const engine::Size&>(&Widget::updateSizeAndPosition)>>},
    {"getCustomSize", bind<&Widget::getCustomSize>},
    {"getVirtualRendererSize", bind<&Widget::getVirtualRendererSize>},
    {"getVirtualRenderer", bind<&Widget::getVirtualRenderer>},
    {"getLeftBoundary", bind<&Widget::getLeftBoundary>},
    {"getRightBoundary", bind<&Widget::getRightBoundary>},
    {"getBottomBoundary", bind<&Widget::getBottomBoundary>},
    {"getTopBoundary", bind<&Widget::getTopBoundary>},
    {"getWorldPosition", bind<&Widget::getWorldPosition>},
    {"setActionTag", bind<&Widget::setActionTag>},
    {"getActionTag", bind<&Widget::getActionTag>},
    {nullptr, nullptr},
};

// setBackGroundColor takes one colour or a gradient pair. setBackGroundImage takes a file alone or
// the engine's full signature.
const luaL_Reg kLayoutFunctions[] = {
    {"create", bindClass<&Layout::create>},
    {"setBackGroundColorType", bind<&Layout::setBackGroundColorType>},
    {"getBackGroundColorType", bind<&Layout::getBackGroundColorType>},
    {"setBackGroundColor", forms<Member<Method<Layout, void, const engine::Color3B&>(&Layout::setBackGroundColor)>,
                                 WithSelf<&layoutGradient>>},
    {"getBackGroundColor", bind<&Layout::getBackGroundColor>},
    {"getBackGroundStartColor", bind<&Layout::getBackGroundStartColor>},
    {"getBackGroundEndColor", bind<&Layout::getBackGroundEndColor>},
    {"setBackGroundColorOpacity", bind<&Layout::setBackGroundColorOpacity>},
    {"getBackGroundColorOpacity", bind<&Layout::getBackGroundColorOpacity>},
    {"setBackGroundColorVector", bind<&Layout::setBackGroundColorVector>},
    {"getBackGroundColorVector", bind<&Layout::getBackGroundColorVector>},
    {"setBackGroundImage", forms<WithSelf<&layoutImage>, Member<&Layout::setBackGroundImage>>},
    {"removeBackGroundImage", bind<&Layout::removeBackGroundImage>},
    {"getBackGroundImageTextureSize", bind<&Layout::getBackGroundImageTextureSize>},
    {"setBackGroundImageScale9Enabled", bind<&Layout::setBackGroundImageScale9Enabled>},
    {"isBackGroundImageScale9Enabled", bind<&Layout::isBackGroundImageScale9Enabled>},
    {"setBackGroundImageCapInsets", bind<&Layout::setBackGroundImageCapInsets>},
    {"getBackGroundImageCapInsets", bind<&Layout::getBackGroundImageCapInsets>},
    {"setBackGroundImageColor", bind<&Layout::setBackGroundImageColor>},
    {"getBackGroundImageColor", bind<&Layout::getBackGroundImageColor>},
    {"setBackGroundImageOpacity", bind<&Layout::setBackGroundImageOpacity>},
    {"getBackGroundImageOpacity", bind<&Layout::getBackGroundImageOpacity>},
    {"setClippingEnabled", bind<&Layout::setClippingEnabled>},
    {"setClippingType", bind<&Layout::setClippingType>},
    {"getClippingType", bind<&Layout::getClippingType>},
    {"setLayoutType", bind<&Layout::setLayoutType>},
    {"getLayoutType", bind<&Layout::getLayoutType>},
    {"forceDoLayout", bind<&Layout::forceDoLayout>},
    {"requestDoLayout", bind<&Layout::requestDoLayout>},
    {nullptr, nullptr},
};

// create takes no file, one, two or three files, or three files with a resource type. The texture
// loaders likewise accept the short wrappers or the engine's full signatures.
const luaL_Reg kButtonFunctions[] = {
    {"create", classForms<OnClass<Creator<Button>(&Button::create)>, OnClass<&buttonOf>, OnClass<&buttonOfTwo>,
                          OnClass<&buttonOfThree>, OnClass<Creator<Button, Str, Str, Str, TextureResType>(&Button::create)>>},
    {"loadTextures", forms<WithSelf<&buttonTextures>, WithSelf<&buttonTexturesThree>, Member<&Button::loadTextures>>},
    {"loadTextureNormal", forms<WithSelf<&buttonNormal>, Member<&Button::loadTextureNormal>>},
    {"loadTexturePressed", forms<WithSelf<&buttonPressed>, Member<&Button::loadTexturePressed>>},
    {"loadTextureDisabled", forms<WithSelf<&buttonDisabled>, Member<&Button::loadTextureDisabled>>},
    {"setZoomScale", bind<&Button::setZoomScale>},
    {"getZoomScale", bind<&Button::getZoomScale>},
    {"setTitleText", bind<&Button::setTitleText>},
    {"getTitleText", bind<&Button::getTitleText>},
    {"setTitleColor", bind<&Button::setTitleColor>},
    {"getTitleColor", bind<&Button::getTitleColor>},
    {"setTitleFontSize", bind<&Button::setTitleFontSize>},
    {"getTitleFontSize", bind<&Button::getTitleFontSize>},
    {"setTitleFontName", bind<&Button::setTitleFontName>},
    {"getTitleFontName", bind<&Button::getTitleFontName>},
    {"getTitleRenderer", bind<&Button::getTitleRenderer>},
    {"getTitleLabel", bind<&Button::getTitleLabel>},
    {"setTitleLabel", bind<&Button::setTitleLabel>},
    {"setTitleAlignment", forms<WithSelf<&buttonTitleAlignment>, WithSelf<&buttonTitleAlignments>>},
    {"setScale9Enabled", bind<&Button::setScale9Enabled>},
    {"isScale9Enabled", bind<&Button::isScale9Enabled>},
    {"setCapInsets", bind<&Button::setCapInsets>},
    {"setCapInsetsNormalRenderer", bind<&Button::setCapInsetsNormalRenderer>},
    {"setCapInsetsPressedRenderer", bind<&Button::setCapInsetsPressedRenderer>},
    {"setCapInsetsDisabledRenderer", bind<&Button::setCapInsetsDisabledRenderer>},
    {"getCapInsetsNormalRenderer", bind<&Button::getCapInsetsNormalRenderer>},
    {"getCapInsetsPressedRenderer", bind<&Button::getCapInsetsPressedRenderer>},
    {"getCapInsetsDisabledRenderer", bind<&Button::getCapInsetsDisabledRenderer>},
    {"setPressedActionEnabled", bind<&Button::setPressedActionEnabled>},
    {"getRendererNormal", bind<&Button::getRendererNormal>},
    {"getRendererClicked", bind<&Button::getRendererClicked>},
    {"getRendererDisabled", bind<&Button::getRendererDisabled>},
    {"getNormalTextureSize", bind<&Button::getNormalTextureSize>},
    {nullptr, nullptr},
};

// The loaders registered here serve both CheckBox and RadioButton through their shared script
// base.
const luaL_Reg kAbstractCheckButtonFunctions[] = {
    {"loadTextures",
     forms<WithSelf<&checkTextures>, WithSelf<&checkTexturesFive>, Member<&AbstractCheckButton::loadTextures>>},
    {"loadTextureBackGround", forms<WithSelf<&checkBackground>, Member<&AbstractCheckButton::loadTextureBackGround>>},
    {"loadTextureFrontCross", forms<WithSelf<&checkCross>, Member<&AbstractCheckButton::loadTextureFrontCross>>},
    {"loadTextureBackGroundSelected",
     forms<WithSelf<&checkBackgroundSelected>, Member<&AbstractCheckButton::loadTextureBackGroundSelected>>},
    {"loadTextureBackGroundDisabled",
     forms<WithSelf<&checkBackgroundDisabled>, Member<&AbstractCheckButton::loadTextureBackGroundDisabled>>},
    {"loadTextureFrontCrossDisabled",
     forms<WithSelf<&checkCrossDisabled>, Member<&AbstractCheckButton::loadTextureFrontCrossDisabled>>},
    {"setSelected", bind<&AbstractCheckButton::setSelected>},
    {"isSelected", bind<&AbstractCheckButton::isSelected>},
    {"getRendererBackground", bind<&AbstractCheckButton::getRendererBackground>},
    {"getRendererBackgroundSelected", bind<&AbstractCheckButton::getRendererBackgroundSelected>},
    {"getRendererFrontCross", bind<&AbstractCheckButton::getRendererFrontCross>},
    {"getRendererBackgroundDisabled", bind<&AbstractCheckButton::getRendererBackgroundDisabled>},
    {"getRendererFrontCrossDisabled", bind<&AbstractCheckButton::getRendererFrontCrossDisabled>},
    {nullptr, nullptr},
};

// Only create is added here; the loaders come from ccui.AbstractCheckButton.
const luaL_Reg kCheckBoxFunctions[] = {
    {"create", classForms<OnClass<Creator<CheckBox>(&CheckBox::create)>, OnClass<&checkBoxOf>,
                          OnClass<Creator<CheckBox, Str, Str, TextureResType>(&CheckBox::create)>,
                          OnClass<&checkBoxOfFive>,
                          OnClass<Creator<CheckBox, Str, Str, Str, Str, Str, TextureResType>(&CheckBox::create)>>},
    {nullptr, nullptr},
};

// The same five create forms as CheckBox, for radio buttons.
const luaL_Reg kRadioButtonFunctions[] = {
    {"create", classForms<OnClass<Creator<RadioButton>(&RadioButton::create)>, OnClass<&radioButtonOf>,
                          OnClass<Creator<RadioButton, Str, Str, TextureResType>(&RadioButton::create)>,
                          OnClass<&radioButtonOfFive>,
                          OnClass<Creator<RadioButton, Str, Str, Str, Str, Str, TextureResType>(&RadioButton::create)>>},
    {nullptr, nullptr},
};

// create takes nothing, a bar and a ball, or those two with a resource type.
const luaL_Reg kSliderFunctions[] = {
    {"create", classForms<OnClass<Creator<Slider>(&Slider::create)>, OnClass<&sliderOf>,
                          OnClass<Creator<Slider, Str, Str, TextureResType>(&Slider::create)>>},
    {"loadBarTexture", forms<WithSelf<&sliderBar>, Member<&Slider::loadBarTexture>>},
    {"loadProgressBarTexture", forms<WithSelf<&sliderProgress>, Member<&Slider::loadProgressBarTexture>>},
    {"loadSlidBallTextures", forms<WithSelf<&sliderBall>, WithSelf<&sliderBalls>, Member<&Slider::loadSlidBallTextures>>},
    {"setPercent", bind<&Slider::setPercent>},
    {"getPercent", bind<&Slider::getPercent>},
    {"setMaxPercent", bind<&Slider::setMaxPercent>},
    {"getMaxPercent", bind<&Slider::getMaxPercent>},
    {"loadSlidBallTextureNormal", forms<WithSelf<&sliderBallNormal>, Member<&Slider::loadSlidBallTextureNormal>>},
    {"loadSlidBallTexturePressed", forms<WithSelf<&sliderBallPressed>, Member<&Slider::loadSlidBallTexturePressed>>},
    {"loadSlidBallTextureDisabled",
     forms<WithSelf<&sliderBallDisabled>, Member<&Slider::loadSlidBallTextureDisabled>>},
    {"setScale9Enabled", bind<&Slider::setScale9Enabled>},
    {"isScale9Enabled", bind<&Slider::isScale9Enabled>},
    {"setCapInsets", bind<&Slider::setCapInsets>},
    {"setCapInsetsBarRenderer", bind<&Slider::setCapInsetsBarRenderer>},
    {"getCapInsetsBarRenderer", bind<&Slider::getCapInsetsBarRenderer>},
    {"setCapInsetProgressBarRenderer", bind<&Slider::setCapInsetProgressBarRenderer>},
    {"getCapInsetsProgressBarRenderer", bind<&Slider::getCapInsetsProgressBarRenderer>},
    // The spellings that scripts written for the engine also call.
    {"setCapInsetProgressBarRebderer", bind<&Slider::setCapInsetProgressBarRenderer>},
    {"getCapInsetsProgressBarRebderer", bind<&Slider::getCapInsetsProgressBarRenderer>},
    {nullptr, nullptr},
};

// The password and cursor characters cross as one-character strings through the field wrappers,
// and attach and detach return their bool.
const luaL_Reg kTextFieldFunctions[] = {
    {"create", classForms<OnClass<Creator<TextField>(&TextField::create)>,
                          OnClass<Creator<TextField, Str, Str, int>(&TextField::create)>>},
    {"setString", bind<&TextField::setString>},
    {"getString", bind<&TextField::getString>},
    {"setPlaceHolder", bind<&TextField::setPlaceHolder>},
    {"getPlaceHolder", bind<&TextField::getPlaceHolder>},
    {"setFontName", bind<&TextField::setFontName>},
    {"getFontName", bind<&TextField::getFontName>},
    {"setFontSize", bind<&TextField::setFontSize>},
    {"getFontSize", bind<&TextField::getFontSize>},
    {"setMaxLengthEnabled", bind<&TextField::setMaxLengthEnabled>},
    {"isMaxLengthEnabled", bind<&TextField::isMaxLengthEnabled>},
    {"setMaxLength", bind<&TextField::setMaxLength>},
    {"getMaxLength", bind<&TextField::getMaxLength>},
    {"setPasswordEnabled", bind<&TextField::setPasswordEnabled>},
    {"isPasswordEnabled", bind<&TextField::isPasswordEnabled>},
    {"setPasswordStyleText", bindSelf<&fieldPasswordChar>},
    {"getPasswordStyleText", bindSelf<&fieldPasswordCharOf>},
    {"getAttachWithIME", bind<&TextField::getAttachWithIME>},
    {"setTextColor", bind<&TextField::setTextColor>},
    {"getTextColor", bind<&TextField::getTextColor>},
    {"setPlaceHolderColor", bind<&TextField::setPlaceHolderColor>},
    {"getPlaceHolderColor", bind<&TextField::getPlaceHolderColor>},
    {"setCursorEnabled", bind<&TextField::setCursorEnabled>},
    {"isCursorEnabled", bind<&TextField::isCursorEnabled>},
    {"setCursorChar", bindSelf<&fieldCursorChar>},
    {"getCursorChar", bindSelf<&fieldCursorCharOf>},
    {"setTextAreaSize", bind<&TextField::setTextAreaSize>},
    {"setTextHorizontalAlignment", bind<&TextField::setTextHorizontalAlignment>},
    {"getTextHorizontalAlignment", bind<&TextField::getTextHorizontalAlignment>},
    {"setTextVerticalAlignment", bind<&TextField::setTextVerticalAlignment>},
    {"getTextVerticalAlignment", bind<&TextField::getTextVerticalAlignment>},
    {"getStringLength", bind<&TextField::getStringLength>},
    {"attachWithIME", bindSelf<&fieldAttach>},
    {"detachWithIME", bindSelf<&fieldDetach>},
    {nullptr, nullptr},
};

// ScrollView's methods, each bound directly to the engine member of the same name.
const luaL_Reg kScrollViewFunctions[] = {
    {"create", bindClass<&ScrollView::create>},
    {"setDirection", bind<&ScrollView::setDirection>},
    {"getDirection", bind<&ScrollView::getDirection>},
    {"setInnerContainerSize", bind<&ScrollView::setInnerContainerSize>},
    {"getInnerContainerSize", bind<&ScrollView::getInnerContainerSize>},
    {"getInnerContainer", bind<&ScrollView::getInnerContainer>},
    {"setInnerContainerPosition", bind<&ScrollView::setInnerContainerPosition>},
    {"getInnerContainerPosition", bind<&ScrollView::getInnerContainerPosition>},
    {"setBounceEnabled", bind<&ScrollView::setBounceEnabled>},
    {"isBounceEnabled", bind<&ScrollView::isBounceEnabled>},
    {"setInertiaScrollEnabled", bind<&ScrollView::setInertiaScrollEnabled>},
    {"isInertiaScrollEnabled", bind<&ScrollView::isInertiaScrollEnabled>},
    {"isAutoScrolling", bind<&ScrollView::isAutoScrolling>},
    {"scrollToTop", bind<&ScrollView::scrollToTop>},
    {"scrollToBottom", bind<&ScrollView::scrollToBottom>},
    {"scrollToLeft", bind<&ScrollView::scrollToLeft>},
    {"scrollToRight", bind<&ScrollView::scrollToRight>},
    {"scrollToPercentVertical", bind<&ScrollView::scrollToPercentVertical>},
    {"scrollToPercentHorizontal", bind<&ScrollView::scrollToPercentHorizontal>},
    {"jumpToTop", bind<&ScrollView::jumpToTop>},
    {"jumpToBottom", bind<&ScrollView::jumpToBottom>},
    {"jumpToLeft", bind<&ScrollView::jumpToLeft>},
    {"jumpToRight", bind<&ScrollView::jumpToRight>},
    {"stopAutoScroll", bind<&ScrollView::stopAutoScroll>},
    {"setScrollBarEnabled", bind<&ScrollView::setScrollBarEnabled>},
    {"isScrollBarEnabled", bind<&ScrollView::isScrollBarEnabled>},
    {"setScrollBarPositionFromCorner", bind<&ScrollView::setScrollBarPositionFromCorner>},
    {"setScrollBarPositionFromCornerForVertical", bind<&ScrollView::setScrollBarPositionFromCornerForVertical>},
    {"getScrollBarPositionFromCornerForVertical", bind<&ScrollView::getScrollBarPositionFromCornerForVertical>},
    {"setScrollBarPositionFromCornerForHorizontal", bind<&ScrollView::setScrollBarPositionFromCornerForHorizontal>},
    {"getScrollBarPositionFromCornerForHorizontal", bind<&ScrollView::getScrollBarPositionFromCornerForHorizontal>},
    {"setScrollBarWidth", bind<&ScrollView::setScrollBarWidth>},
    {"getScrollBarWidth", bind<&ScrollView::getScrollBarWidth>},
    {"setScrollBarColor", bind<&ScrollView::setScrollBarColor>},
    {"getScrollBarColor", bind<&ScrollView::getScrollBarColor>},
    {"setScrollBarOpacity", bind<&ScrollView::setScrollBarOpacity>},
    {"getScrollBarOpacity", bind<&ScrollView::getScrollBarOpacity>},
    {"setScrollBarAutoHideEnabled", bind<&ScrollView::setScrollBarAutoHideEnabled>},
    {"isScrollBarAutoHideEnabled", bind<&ScrollView::isScrollBarAutoHideEnabled>},
    {"setScrollBarAutoHideTime", bind<&ScrollView::setScrollBarAutoHideTime>},
    {"getScrollBarAutoHideTime", bind<&ScrollView::getScrollBarAutoHideTime>},
    {nullptr, nullptr},
};

// Index arguments go through the double wrappers. scrollToItem takes the form without a time or
// the one with a float time, which ListViewScrollToItem and ListViewScrollToItemIn tell apart.
const luaL_Reg kListViewFunctions[] = {
    {"create", bindClass<&ListView::create>},
    {"pushBackCustomItem", bind<&ListView::pushBackCustomItem>},
    {"insertCustomItem", bindSelf<&insertItem>},
    {"removeItem", bindSelf<&removeItem>},
    {"removeLastItem", bind<&ListView::removeLastItem>},
    {"removeAllItems", bind<&ListView::removeAllItems>},
    {"getItem", bindSelf<&itemAt>},
    {"getItems", bind<&ListView::getItems>},
    {"getIndex", bind<&ListView::getIndex>},
    {"setItemsMargin", bind<&ListView::setItemsMargin>},
    {"getItemsMargin", bind<&ListView::getItemsMargin>},
    {"getCurSelectedIndex", bind<&ListView::getCurSelectedIndex>},
    {"doLayout", bind<&ListView::doLayout>},
    {"refreshView", bind<&ListView::refreshView>},
    {"requestRefreshView", bind<&ListView::requestRefreshView>},
    {"setGravity", bind<&ListView::setGravity>},
    {"getGravity", bind<&ListView::getGravity>},
    {"setItemModel", bind<&ListView::setItemModel>},
    {"pushBackDefaultItem", bind<&ListView::pushBackDefaultItem>},
    {"insertDefaultItem", bind<&ListView::insertDefaultItem>},
    {"setCurSelectedIndex", bind<&ListView::setCurSelectedIndex>},
    {"jumpToItem", bind<&ListView::jumpToItem>},
    {"scrollToItem", forms<Member<ListViewScrollToItem(&ListView::scrollToItem)>,
                           Member<ListViewScrollToItemIn(&ListView::scrollToItem)>>},
    {"setScrollDuration", bind<&ListView::setScrollDuration>},
    {"getScrollDuration", bind<&ListView::getScrollDuration>},
    {"getClosestItemToPosition", bind<&ListView::getClosestItemToPosition>},
    {"getTopmostItemInCurrentView", bind<&ListView::getTopmostItemInCurrentView>},
    {"getBottommostItemInCurrentView", bind<&ListView::getBottommostItemInCurrentView>},
    {"getLeftmostItemInCurrentView", bind<&ListView::getLeftmostItemInCurrentView>},
    {"getRightmostItemInCurrentView", bind<&ListView::getRightmostItemInCurrentView>},
    {"getCenterItemInCurrentView", bind<&ListView::getCenterItemInCurrentView>},
    {nullptr, nullptr},
};

// getCurPageIndex, getItems, getItem and scrollToItem are second names for the page functions, and
// getIndicatorEnabled reads isIndicatorEnabled.
const luaL_Reg kPageViewFunctions[] = {
    {"create", bindClass<&PageView::create>},
    {"addPage", bind<&PageView::addPage>},
    {"insertPage", bind<&PageView::insertPage>},
    {"removePageAtIndex", bindSelf<&removePage>},
    {"removeAllPages", bind<&PageView::removeAllPages>},
    {"getPages", bind<&PageView::getPages>},
    {"scrollToPage", bindSelf<&scrollToPage>},
    {"setCurrentPageIndex", bindSelf<&setCurrentPage>},
    {"getCurrentPageIndex", bind<&PageView::getCurrentPageIndex>},
    {"getCurPageIndex", bind<&PageView::getCurrentPageIndex>},
    {"getPage", bind<&PageView::getPage>},
    {"getItems", bind<&PageView::getPages>},
    {"getItem", bind<&PageView::getPage>},
    {"scrollToItem", bindSelf<&scrollToPage>},
    {"setIndicatorEnabled", bind<&PageView::setIndicatorEnabled>},
    {"getIndicatorEnabled", bind<&PageView::isIndicatorEnabled>},
    {"setIndicatorPosition", bind<&PageView::setIndicatorPosition>},
    {"getIndicatorPosition", bind<&PageView::getIndicatorPosition>},
    {"setIndicatorPositionAsAnchorPoint", bind<&PageView::setIndicatorPositionAsAnchorPoint>},
    {"getIndicatorPositionAsAnchorPoint", bind<&PageView::getIndicatorPositionAsAnchorPoint>},
    {"setIndicatorSpaceBetweenIndexNodes", bind<&PageView::setIndicatorSpaceBetweenIndexNodes>},
    {"getIndicatorSpaceBetweenIndexNodes", bind<&PageView::getIndicatorSpaceBetweenIndexNodes>},
    {"setIndicatorSelectedIndexColor", bind<&PageView::setIndicatorSelectedIndexColor>},
    {"getIndicatorSelectedIndexColor", bind<&PageView::getIndicatorSelectedIndexColor>},
    {"setIndicatorIndexNodesColor", bind<&PageView::setIndicatorIndexNodesColor>},
    {"getIndicatorIndexNodesColor", bind<&PageView::getIndicatorIndexNodesColor>},
    {"setIndicatorSelectedIndexOpacity", bind<&PageView::setIndicatorSelectedIndexOpacity>},
    {"getIndicatorSelectedIndexOpacity", bind<&PageView::getIndicatorSelectedIndexOpacity>},
    {"setIndicatorIndexNodesOpacity", bind<&PageView::setIndicatorIndexNodesOpacity>},
    {"getIndicatorIndexNodesOpacity", bind<&PageView::getIndicatorIndexNodesOpacity>},
    {"setIndicatorIndexNodesScale", bind<&PageView::setIndicatorIndexNodesScale>},
    {"getIndicatorIndexNodesScale", bind<&PageView::getIndicatorIndexNodesScale>},
    {nullptr, nullptr},
};

// enableOutline and enableShadow also take the short wrappers. disableEffect takes no argument or
// an int, each overload picked through Method.
const luaL_Reg kTextFunctions[] = {
    {"create",
     classForms<OnClass<Creator<Text>(&Text::create)>, OnClass<Creator<Text, Str, Str, float>(&Text::create)>>},
    {"setString", bind<&Text::setString>},
    {"getString", bind<&Text::getString>},
    {"getStringLength", bind<&Text::getStringLength>},
    {"setFontSize", bind<&Text::setFontSize>},
    {"getFontSize", bind<&Text::getFontSize>},
    {"setFontName", bind<&Text::setFontName>},
    {"getFontName", bind<&Text::getFontName>},
    {"setTextColor", bind<&Text::setTextColor>},
    {"getTextColor", bind<&Text::getTextColor>},
    {"setTextAreaSize", bind<&Text::setTextAreaSize>},
    {"getTextAreaSize", bind<&Text::getTextAreaSize>},
    {"setTextHorizontalAlignment", bind<&Text::setTextHorizontalAlignment>},
    {"getTextHorizontalAlignment", bind<&Text::getTextHorizontalAlignment>},
    {"setTextVerticalAlignment", bind<&Text::setTextVerticalAlignment>},
    {"getTextVerticalAlignment", bind<&Text::getTextVerticalAlignment>},
    {"enableOutline", forms<WithSelf<&textOutline>, Member<&Text::enableOutline>>},
    {"enableShadow", forms<WithSelf<&textShadow>, WithSelf<&textShadowOffset>, Member<&Text::enableShadow>>},
    {"enableGlow", bind<&Text::enableGlow>},
    {"disableEffect", forms<Member<Method<Text, void>(&Text::disableEffect)>,
                            Member<Method<Text, void, int>(&Text::disableEffect)>>},
    {"getType", bind<&Text::getType>},
    {"getLabelEffectType", bind<&Text::getLabelEffectType>},
    {"getEffectColor", bind<&Text::getEffectColor>},
    {"getOutlineSize", bind<&Text::getOutlineSize>},
    {"isShadowEnabled", bind<&Text::isShadowEnabled>},
    {"getShadowOffset", bind<&Text::getShadowOffset>},
    {"getShadowBlurRadius", bind<&Text::getShadowBlurRadius>},
    {"getShadowColor", bind<&Text::getShadowColor>},
    {"getAutoRenderSize", bind<&Text::getAutoRenderSize>},
    {"getVirtualRenderer", bind<&Text::getVirtualRenderer>},
    {nullptr, nullptr},
};

// create takes nothing, or two strings.
const luaL_Reg kTextBMFontFunctions[] = {
    {"create", classForms<OnClass<Creator<TextBMFont>(&TextBMFont::create)>,
                          OnClass<Creator<TextBMFont, Str, Str>(&TextBMFont::create)>>},
    {"setFntFile", bind<&TextBMFont::setFntFile>},
    {"getFntFile", bind<&TextBMFont::getFntFile>},
    {"setString", bind<&TextBMFont::setString>},
    {"getString", bind<&TextBMFont::getString>},
    {"getStringLength", bind<&TextBMFont::getStringLength>},
    {"getVirtualRenderer", bind<&TextBMFont::getVirtualRenderer>},
    {nullptr, nullptr},
};

// create takes nothing, a file, or a file and a resource type.
const luaL_Reg kImageViewFunctions[] = {
    {"create", classForms<OnClass<Creator<ImageView>(&ImageView::create)>, OnClass<&imageViewOf>,
                          OnClass<Creator<ImageView, Str, TextureResType>(&ImageView::create)>>},
    {"loadTexture", forms<WithSelf<&imageViewTexture>, Member<&ImageView::loadTexture>>},
    {"getTextureFile", bind<&ImageView::getTextureFile>},
    {"setScale9Enabled", bind<&ImageView::setScale9Enabled>},
    {"isScale9Enabled", bind<&ImageView::isScale9Enabled>},
    {"setCapInsets", bind<&ImageView::setCapInsets>},
    {"getCapInsets", bind<&ImageView::getCapInsets>},
    {"getVirtualRenderer", bind<&ImageView::getVirtualRenderer>},
    {"getVirtualRendererSize", bind<&ImageView::getVirtualRendererSize>},
    {nullptr, nullptr},
};

// Four create forms: nothing, a texture, a texture and a float, or a texture, a resource type and
// a float.
const luaL_Reg kLoadingBarFunctions[] = {
    {"create", classForms<OnClass<Creator<LoadingBar>(&LoadingBar::create)>, OnClass<&loadingBarOf>,
                          OnClass<Creator<LoadingBar, Str, float>(&LoadingBar::create)>,
                          OnClass<Creator<LoadingBar, Str, TextureResType, float>(&LoadingBar::create)>>},
    {"loadTexture", forms<WithSelf<&loadingBarTexture>, Member<&LoadingBar::loadTexture>>},
    {"setPercent", bind<&LoadingBar::setPercent>},
    {"getPercent", bind<&LoadingBar::getPercent>},
    {"setDirection", bind<&LoadingBar::setDirection>},
    {"getDirection", bind<&LoadingBar::getDirection>},
    {"setScale9Enabled", bind<&LoadingBar::setScale9Enabled>},
    {"isScale9Enabled", bind<&LoadingBar::isScale9Enabled>},
    {"setCapInsets", bind<&LoadingBar::setCapInsets>},
    {"getCapInsets", bind<&LoadingBar::getCapInsets>},
    {"getVirtualRenderer", bind<&LoadingBar::getVirtualRenderer>},
    {nullptr, nullptr},
};

// The base layout parameter. registerUiEventMethods adds the hand-written getMargin and setMargin
// to it.
const luaL_Reg kLayoutParameterFunctions[] = {
    {"create", bindClass<&LayoutParameter::create>},
    {"getLayoutType", bind<&LayoutParameter::getLayoutType>},
    {"clone", bind<&LayoutParameter::clone>},
    {nullptr, nullptr},
};

// The linear parameter adds only gravity on top of its base.
const luaL_Reg kLinearLayoutParameterFunctions[] = {
    {"create", bindClass<&LinearLayoutParameter::create>},
    {"setGravity", bind<&LinearLayoutParameter::setGravity>},
    {"getGravity", bind<&LinearLayoutParameter::getGravity>},
    {nullptr, nullptr},
};

// The relative parameter adds alignment and the two widget names.
const luaL_Reg kRelativeLayoutParameterFunctions[] = {
    {"create", bindClass<&RelativeLayoutParameter::create>},
    {"setAlign", bind<&RelativeLayoutParameter::setAlign>},
    {"getAlign", bind<&RelativeLayoutParameter::getAlign>},
    {"setRelativeToWidgetName", bind<&RelativeLayoutParameter::setRelativeToWidgetName>},
    {"getRelativeToWidgetName", bind<&RelativeLayoutParameter::getRelativeToWidgetName>},
    {"setRelativeName", bind<&RelativeLayoutParameter::setRelativeName>},
    {"getRelativeName", bind<&RelativeLayoutParameter::getRelativeName>},
    {nullptr, nullptr},
};

// Five create forms, with the cap insets before or after the file. setBlendFunc goes through
// glbind with this class's script name.
const luaL_Reg kScale9SpriteFunctions[] = {
    {"create", classForms<OnClass<Creator<Scale9Sprite>(&Scale9Sprite::create)>, OnClass<&scale9Of>,
                          OnClass<&scale9OfRect>, OnClass<&scale9OfInsetsFile>, OnClass<&scale9OfRectInsets>>},
    {"createWithSpriteFrame",
     classForms<OnClass<&scale9OfFrame>, OnClass<&Scale9Sprite::createWithSpriteFrame>>},
    {"createWithSpriteFrameName",
     classForms<OnClass<&scale9OfFrameName>, OnClass<&Scale9Sprite::createWithSpriteFrameName>>},
    {"initWithFile", forms<WithSelf<&scale9InitFile>, WithSelf<&scale9InitFileRect>, WithSelf<&scale9InitInsetsFile>,
                           Member<&Scale9Sprite::initWithFile>>},
    {"initWithSpriteFrame", forms<WithSelf<&scale9InitFrame>, Member<&Scale9Sprite::initWithSpriteFrame>>},
    {"initWithSpriteFrameName",
     forms<WithSelf<&scale9InitFrameName>, Member<&Scale9Sprite::initWithSpriteFrameName>>},
    {"setSpriteFrame", forms<WithSelf<&scale9SetFrame>, Member<&Scale9Sprite::setSpriteFrame>>},
    {"updateWithSprite", forms<Member<SpriteUpdate(&Scale9Sprite::updateWithSprite)>,
                               Member<TrimmedSpriteUpdate(&Scale9Sprite::updateWithSprite)>>},
    {"resizableSpriteWithCapInsets", bind<&Scale9Sprite::resizableSpriteWithCapInsets>},
    {"setCapInsets", bind<&Scale9Sprite::setCapInsets>},
    {"getCapInsets", bind<&Scale9Sprite::getCapInsets>},
    {"setInsetLeft", bind<&Scale9Sprite::setInsetLeft>},
    {"setInsetTop", bind<&Scale9Sprite::setInsetTop>},
    {"setInsetRight", bind<&Scale9Sprite::setInsetRight>},
    {"setInsetBottom", bind<&Scale9Sprite::setInsetBottom>},
    {"getInsetLeft", bind<&Scale9Sprite::getInsetLeft>},
    {"getInsetTop", bind<&Scale9Sprite::getInsetTop>},
    {"getInsetRight", bind<&Scale9Sprite::getInsetRight>},
    {"getInsetBottom", bind<&Scale9Sprite::getInsetBottom>},
    {"setPreferredSize", bind<&Scale9Sprite::setPreferredSize>},
    {"getPreferredSize", bind<&Scale9Sprite::getPreferredSize>},
    {"getOriginalSize", bind<&Scale9Sprite::getOriginalSize>},
    {"setScale9Enabled", bind<&Scale9Sprite::setScale9Enabled>},
    {"isScale9Enabled", bind<&Scale9Sprite::isScale9Enabled>},
    {"setRenderingType", bind<&Scale9Sprite::setRenderingType>},
    {"getRenderingType", bind<&Scale9Sprite::getRenderingType>},
    {"setState", bind<&Scale9Sprite::setState>},
    {"getState", bind<&Scale9Sprite::getState>},
    {"setFlippedX", bind<&Scale9Sprite::setFlippedX>},
    {"setFlippedY", bind<&Scale9Sprite::setFlippedY>},
    {"isFlippedX", bind<&Scale9Sprite::isFlippedX>},
    {"isFlippedY", bind<&Scale9Sprite::isFlippedY>},
    {"getSprite", bind<&Scale9Sprite::getSprite>},
    {"setBlendFunc", [](lua_State* L) { return glbind::setBlendFuncForClass(L, "ccui.Scale9Sprite"); }},
    {"getBlendFunc", bind<&Scale9Sprite::getBlendFunc>},
    {nullptr, nullptr},
};

// Helper's functions are static, so each one is bound with bindClass; the class is registered with
// no base.
const luaL_Reg kHelperFunctions[] = {
    {"seekWidgetByTag", bindClass<&Helper::seekWidgetByTag>},
    {"seekWidgetByName", bindClass<&Helper::seekWidgetByName>},
    {"seekActionWidgetByActionTag", bindClass<&Helper::seekActionWidgetByActionTag>},
    {"getSubStringOfUTF8String", bindClass<&subString>},
    {"restrictCapInsetRect", bindClass<&Helper::restrictCapInsetRect>},
    {nullptr, nullptr},
};

// create takes nothing, or two strings, two ints and a string.
const luaL_Reg kTextAtlasFunctions[] = {
    {"create", classForms<OnClass<Creator<TextAtlas>(&TextAtlas::create)>,
                          OnClass<Creator<TextAtlas, Str, Str, int, int, Str>(&TextAtlas::create)>>},
    {"setProperty", bind<&TextAtlas::setProperty>},
    {"setString", bind<&TextAtlas::setString>},
    {"getString", bind<&TextAtlas::getString>},
    {"getStringLength", bind<&TextAtlas::getStringLength>},
    {"adaptRenderer", bind<&TextAtlas::adaptRenderer>},
    {nullptr, nullptr},
};
using engine::Size;
using SizeRef = const engine::Size&;
// Nine create forms: the engine's own, one to three image files with or without a resource type,
// and one to three nine-slice pictures. The script handler methods are added by
// registerUiEventMethods.
const luaL_Reg kEditBoxFunctions[] = {
    {"create", classForms<OnClass<Creator<EditBox>(&EditBox::create)>, OnClass<&editBoxOf>,
                          OnClass<Creator<EditBox, SizeRef, Str, TextureResType>(&EditBox::create)>,
                          OnClass<&editBoxOfTwo>, OnClass<&editBoxOfThree>,
                          OnClass<Creator<EditBox, SizeRef, Str, Str, Str, TextureResType>(&EditBox::create)>,
                          OnClass<&editBoxOfSprite>, OnClass<&editBoxOfSprites>, OnClass<&editBoxOfThreeSprites>>},
    {"setText", bind<&EditBox::setText>},
    {"getText", bind<&EditBox::getText>},
    {"setPlaceHolder", bind<&EditBox::setPlaceHolder>},
    {"getPlaceHolder", bind<&EditBox::getPlaceHolder>},
    {"setFont", bind<&EditBox::setFont>},
    {"setFontName", bind<&EditBox::setFontName>},
    {"getFontName", bind<&EditBox::getFontName>},
    {"setFontSize", bind<&EditBox::setFontSize>},
    {"getFontSize", bind<&EditBox::getFontSize>},
    {"setFontColor", bind<&EditBox::setFontColor>},
    {"getFontColor", bind<&EditBox::getFontColor>},
    {"setPlaceholderFont", bind<&EditBox::setPlaceholderFont>},
    {"setPlaceholderFontName", bind<&EditBox::setPlaceholderFontName>},
    {"getPlaceholderFontName", bind<&EditBox::getPlaceholderFontName>},
    {"setPlaceholderFontSize", bind<&EditBox::setPlaceholderFontSize>},
    {"getPlaceholderFontSize", bind<&EditBox::getPlaceholderFontSize>},
    {"setPlaceholderFontColor", bind<&EditBox::setPlaceholderFontColor>},
    {"getPlaceholderFontColor", bind<&EditBox::getPlaceholderFontColor>},
    {"setMaxLength", bind<&EditBox::setMaxLength>},
    {"getMaxLength", bind<&EditBox::getMaxLength>},
    {"setInputMode", bind<&EditBox::setInputMode>},
    {"getInputMode", bind<&EditBox::getInputMode>},
    {"setInputFlag", bind<&EditBox::setInputFlag>},
    {"getInputFlag", bind<&EditBox::getInputFlag>},
    {"setReturnType", bind<&EditBox::setReturnType>},
    {"getReturnType", bind<&EditBox::getReturnType>},
    {"setTextHorizontalAlignment", bind<&EditBox::setTextHorizontalAlignment>},
    {"getTextHorizontalAlignment", bind<&EditBox::getTextHorizontalAlignment>},
    {"openKeyboard", bind<&EditBox::openKeyboard>},
    {"isEditing", bind<&EditBox::isEditing>},
    {nullptr, nullptr},
};
// setSelectedButton takes an index or a button, each a separate overload picked through Method.
const luaL_Reg kRadioButtonGroupFunctions[] = {
    {"create", bindClass<&RadioButtonGroup::create>},
    {"addRadioButton", bind<&RadioButtonGroup::addRadioButton>},
    {"removeRadioButton", bind<&RadioButtonGroup::removeRadioButton>},
    {"setSelectedButton",
     forms<Member<Method<RadioButtonGroup, void, int>(&RadioButtonGroup::setSelectedButton)>,
           Member<Method<RadioButtonGroup, void, RadioButton*>(&RadioButtonGroup::setSelectedButton)>>},
    {"getSelectedButtonIndex", bind<&RadioButtonGroup::getSelectedButtonIndex>},
    {"getNumberOfRadioButtons", bind<&RadioButtonGroup::getNumberOfRadioButtons>},
    {"getRadioButtonByIndex", bind<&RadioButtonGroup::getRadioButtonByIndex>},
    {"removeAllRadioButtons", bind<&RadioButtonGroup::removeAllRadioButtons>},
    {"setSelectedButtonWithoutEvent", forms<WithSelf<&groupSelectQuietly>, WithSelf<&groupSelectButtonQuietly>>},
    {"setAllowedNoSelection", bind<&RadioButtonGroup::setAllowedNoSelection>},
    {"isAllowedNoSelection", bind<&RadioButtonGroup::isAllowedNoSelection>},
    {nullptr, nullptr},
};
// An empty method list: cc.EventListenerFocus gets create, registerScriptHandler and clone from
// registerUiEventMethods.
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

// The numbers of the ui's kinds that scripts name (ccui.LayoutType.VERTICAL):
// one table each in "ccui", under the names and spellings scripts use.
struct NamedValue {
    // The key as scripts write it.
    const char* name;
    // The number stored under that key.
    int value;
};
// One constant table: its name in ccui and its entries.
struct ConstantTable {
    const char* name;
    std::initializer_list<NamedValue> values;
};

// The numbers are written out here. ccui.LayoutType.VERTICAL reads 1 and
// ccui.TextureResType.plistType reads 1; SizeType and PositionType have the same two entries.
const ConstantTable kConstantTables[] = {
    {"LayoutType", {{"ABSOLUTE", 0}, {"VERTICAL", 1}, {"HORIZONTAL", 2}, {"RELATIVE", 3}}},
    {"LayoutParameterType", {{"NONE", 0}, {"LINEAR", 1}, {"RELATIVE", 2}}},
    {"LinearGravity",
     {{"none", 0}, {"left", 1}, {"top", 2}, {"right", 3}, {"bottom", 4}, {"centerVertical", 5},
      {"centerHorizontal", 6}}},
    {"RelativeAlign",
     {{"alignNone", 0}, {"alignParentTopLeft", 1}, {"alignParentTopCenterHorizontal", 2},
      {"alignParentTopRight", 3}, {"alignParentLeftCenterVertical", 4}, {"centerInParent", 5},
      {"alignParentRightCenterVertical", 6}, {"alignParentLeftBottom", 7},
      {"alignParentBottomCenterHorizontal", 8}, {"alignParentRightBottom", 9}, {"locationAboveLeftAlign", 10},
      {"locationAboveCenter", 11}, {"locationAboveRightAlign", 12}, {"locationLeftOfTopAlign", 13},
      {"locationLeftOfCenter", 14}, {"locationLeftOfBottomAlign", 15}, {"locationRightOfTopAlign", 16},
      {"locationRightOfCenter", 17}, {"locationRightOfBottomAlign", 18}, {"locationBelowLeftAlign", 19},
      {"locationBelowCenter", 20}, {"locationBelowRightAlign", 21}}},
    {"SizeType", {{"absolute", 0}, {"percent", 1}}},
    {"PositionType", {{"absolute", 0}, {"percent", 1}}},
    {"TextureResType", {{"localType", 0}, {"plistType", 1}}},
    {"LoadingBarDirection", {{"LEFT", 0}, {"RIGHT", 1}}},
};

// Fills the constant tables of "ccui" (a table a script set first stays).
void registerConstants(lua_State* L, int module) {
    // `module` is an absolute stack index, so the pushes below leave it pointing at ccui.
    for (const ConstantTable& table : kConstantTables) {
        lua_pushstring(L, table.name);
        // rawget skips metamethods, so only a table actually stored in ccui counts as present.
        lua_rawget(L, module);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        // A table that is already there is left as it is. A script's own ccui.SizeType, for
        // example, gets none of the keys below.
        if (present) continue;
        // The name is pushed first so that the table can be stored under it once it is filled.
        lua_pushstring(L, table.name);
        lua_newtable(L);
        for (const NamedValue& entry : table.values) {
            lua_pushstring(L, entry.name);
            lua_pushinteger(L, entry.value);
            // With the key and value pushed, the new table sits at -3.
            lua_rawset(L, -3);
        }
        // Stores the filled table in ccui and pops the name and the table.
        lua_rawset(L, module);
    }
}

}  // namespace

int register_engine_ui_classes(lua_State* L) {
    // A null state registers nothing and returns 0; otherwise the function returns 1.
    if (!L) return 0;
    // Each ccui base in this list comes before the classes derived from it. cc.Node and cc.Ref are
    // not in the list, and Helper is registered with no base.
    const ClassBinding classes[] = {
        {"Scale9Sprite", "ccui.Scale9Sprite", "cc.Node", &typeid(Scale9Sprite), kScale9SpriteFunctions},
        {"Helper", "ccui.Helper", "", &typeid(Helper), kHelperFunctions},
        {"Widget", "ccui.Widget", "cc.Node", &typeid(Widget), kWidgetFunctions},
        {"Button", "ccui.Button", "ccui.Widget", &typeid(Button), kButtonFunctions},
        {"AbstractCheckButton", "ccui.AbstractCheckButton", "ccui.Widget", &typeid(AbstractCheckButton),
         kAbstractCheckButtonFunctions},
        {"CheckBox", "ccui.CheckBox", "ccui.AbstractCheckButton", &typeid(CheckBox), kCheckBoxFunctions},
        {"RadioButton", "ccui.RadioButton", "ccui.AbstractCheckButton", &typeid(RadioButton), kRadioButtonFunctions},
        {"RadioButtonGroup", "ccui.RadioButtonGroup", "ccui.Widget", &typeid(RadioButtonGroup),
         kRadioButtonGroupFunctions},
        {"Slider", "ccui.Slider", "ccui.Widget", &typeid(Slider), kSliderFunctions},
        {"TextField", "ccui.TextField", "ccui.Widget", &typeid(TextField), kTextFieldFunctions},
        {"Layout", "ccui.Layout", "ccui.Widget", &typeid(Layout), kLayoutFunctions},
        {"ScrollView", "ccui.ScrollView", "ccui.Layout", &typeid(ScrollView), kScrollViewFunctions},
        {"PageView", "ccui.PageView", "ccui.ScrollView", &typeid(PageView), kPageViewFunctions},
        {"ListView", "ccui.ListView", "ccui.ScrollView", &typeid(ListView), kListViewFunctions},
        {"LayoutParameter", "ccui.LayoutParameter", "cc.Ref", &typeid(LayoutParameter), kLayoutParameterFunctions},
        {"LinearLayoutParameter", "ccui.LinearLayoutParameter", "ccui.LayoutParameter",
         &typeid(LinearLayoutParameter), kLinearLayoutParameterFunctions},
        {"RelativeLayoutParameter", "ccui.RelativeLayoutParameter", "ccui.LayoutParameter",
         &typeid(RelativeLayoutParameter), kRelativeLayoutParameterFunctions},
        {"EditBox", "ccui.EditBox", "ccui.Widget", &typeid(EditBox), kEditBoxFunctions},
        {"Text", "ccui.Text", "ccui.Widget", &typeid(Text), kTextFunctions},
        {"TextBMFont", "ccui.TextBMFont", "ccui.Widget", &typeid(TextBMFont), kTextBMFontFunctions},
        {"TextAtlas", "ccui.TextAtlas", "ccui.Widget", &typeid(TextAtlas), kTextAtlasFunctions},
        {"ImageView", "ccui.ImageView", "ccui.Widget", &typeid(ImageView), kImageViewFunctions},
        {"LoadingBar", "ccui.LoadingBar", "ccui.Widget", &typeid(LoadingBar), kLoadingBarFunctions},
    };
    // The count comes from the array, so adding a class needs no other change.
    registerClasses(L, "ccui", classes, sizeof(classes) / sizeof(classes[0]));
    // The RichText classes follow, after their base ccui.Widget has been registered on the line
    // above.
    register_engine_ui_rich_text_classes(L);
    // The focus listener is registered under "cc"; its methods come from registerUiEventMethods.
    const ClassBinding focus[] = {
        {"EventListenerFocus", "cc.EventListenerFocus", "cc.EventListener", &typeid(engine::EventListenerFocus),
         kNoFunctions},
    };
    registerClasses(L, "cc", focus, 1);

    // The nine-slice picture is cc.Scale9Sprite too: the same class.
    lua_getfield(L, -1, "ccui");
    // An absolute index for ccui, so later pushes do not move it, and the settop below can drop
    // everything above the caller's table.
    const int ui = lua_gettop(L);
    // After the push, -2 is again the caller's table, the one holding ccui and cc.
    lua_getfield(L, -2, "cc");
    // If either module is missing, the alias is skipped but the constants are still filled.
    if (lua_istable(L, ui) && lua_istable(L, -1)) {
        lua_pushstring(L, "Scale9Sprite");
        // This second key is looked up in ccui, and rawget replaces it with ccui.Scale9Sprite.
        lua_pushstring(L, "Scale9Sprite");
        lua_rawget(L, ui);
        // Stores that same class table in cc, which is now at -3, and pops the key and value.
        lua_rawset(L, -3);
    }
    // The constants need ccui; if ccui is not a table they are skipped.
    if (lua_istable(L, ui)) registerConstants(L, ui);
    // Drops ccui and cc, leaving the caller's table on top.
    lua_settop(L, ui - 1);
    return 1;
}
