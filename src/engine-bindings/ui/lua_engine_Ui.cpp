// Script classes of "ccui" (the widgets) and cc.EventListenerFocus.
#include "src/engine-bindings/ui/UiBindings.h"

#include "src/script-runtime/binding/Bind.h"
#include "src/script-runtime/binding/ClassRegistrar.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/ui/EventListenerFocus.h"
#include "engine/ui/Widgets.h"

using namespace engine::ui;
using namespace engine::lua;

namespace {

using Str = const std::string&;
template <class R, class... A>
using Creator = R* (*)(A...);

// The forms of the widgets' image loaders that scripts use most: local
// files with the later images left out.
Button* buttonOf(Str normal) { return Button::create(normal); }
Button* buttonOfTwo(Str normal, Str selected) { return Button::create(normal, selected); }
Button* buttonOfThree(Str normal, Str selected, Str disabled) { return Button::create(normal, selected, disabled); }
void buttonTextures(Button* self, Str normal, Str selected) { self->loadTextures(normal, selected); }
void buttonTexturesThree(Button* self, Str normal, Str selected, Str disabled) {
    self->loadTextures(normal, selected, disabled);
}
void buttonNormal(Button* self, Str file) { self->loadTextureNormal(file); }
void buttonPressed(Button* self, Str file) { self->loadTexturePressed(file); }
void buttonDisabled(Button* self, Str file) { self->loadTextureDisabled(file); }
CheckBox* checkBoxOf(Str background, Str cross) { return CheckBox::create(background, cross); }
RadioButton* radioButtonOf(Str background, Str cross) { return RadioButton::create(background, cross); }
void checkTextures(AbstractCheckButton* self, Str background, Str selected, Str cross) {
    self->loadTextures(background, selected, cross);
}
void checkBackground(AbstractCheckButton* self, Str file) { self->loadTextureBackGround(file); }
void checkCross(AbstractCheckButton* self, Str file) { self->loadTextureFrontCross(file); }
Slider* sliderOf(Str bar, Str ball) { return Slider::create(bar, ball); }
void sliderBar(Slider* self, Str file) { self->loadBarTexture(file); }
void sliderProgress(Slider* self, Str file) { self->loadProgressBarTexture(file); }
void sliderBall(Slider* self, Str normal) { self->loadSlidBallTextures(normal); }
void sliderBalls(Slider* self, Str normal, Str pressed, Str disabled) {
    self->loadSlidBallTextures(normal, pressed, disabled);
}
void insertItem(ListView* self, Widget* item, double index) { self->insertCustomItem(item, toIntegral<ssize_t>(index)); }
void removeItem(ListView* self, double index) { self->removeItem(toIntegral<ssize_t>(index)); }
Widget* itemAt(ListView* self, double index) { return self->getItem(toIntegral<ssize_t>(index)); }
void layoutImage(Layout* self, Str file) { self->setBackGroundImage(file); }
void layoutGradient(Layout* self, const engine::Color3B& start, const engine::Color3B& end) {
    self->setBackGroundColor(start, end);
}
void removePage(PageView* self, double index) { self->removePageAtIndex(toIntegral<ssize_t>(index)); }
void scrollToPage(PageView* self, double index) { self->scrollToPage(toIntegral<ssize_t>(index)); }
void setCurrentPage(PageView* self, double index) { self->setCurrentPageIndex(toIntegral<ssize_t>(index)); }

void textOutline(Text* self, const engine::Color4B& color) { self->enableOutline(color, 1); }
void textShadow(Text* self) { self->enableShadow(engine::Color4B::BLACK, engine::Size(2, -2)); }
void textShadowOffset(Text* self, const engine::Color4B& color) { self->enableShadow(color, engine::Size(2, -2)); }
ImageView* imageViewOf(Str file) { return ImageView::create(file); }
void imageViewTexture(ImageView* self, Str file) { self->loadTexture(file); }
LoadingBar* loadingBarOf(Str texture) { return LoadingBar::create(texture); }
void loadingBarTexture(LoadingBar* self, Str texture) { self->loadTexture(texture); }

Widget* currentFocus(Widget*) { return Widget::getCurrentFocusedWidget(); }
EditBox* editBoxOf(const engine::Size& size, Str normal) { return EditBox::create(size, normal); }
EditBox* editBoxOfTwo(const engine::Size& size, Str normal, Str pressed) {
    return EditBox::create(size, normal, pressed);
}
EditBox* editBoxOfThree(const engine::Size& size, Str normal, Str pressed, Str disabled) {
    return EditBox::create(size, normal, pressed, disabled);
}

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
    {nullptr, nullptr},
};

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
    {"setClippingEnabled", bind<&Layout::setClippingEnabled>},
    {"setClippingType", bind<&Layout::setClippingType>},
    {"getClippingType", bind<&Layout::getClippingType>},
    {"setLayoutType", bind<&Layout::setLayoutType>},
    {"getLayoutType", bind<&Layout::getLayoutType>},
    {"forceDoLayout", bind<&Layout::forceDoLayout>},
    {"requestDoLayout", bind<&Layout::requestDoLayout>},
    {nullptr, nullptr},
};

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
    {nullptr, nullptr},
};

const luaL_Reg kAbstractCheckButtonFunctions[] = {
    {"loadTextures", forms<WithSelf<&checkTextures>, Member<&AbstractCheckButton::loadTextures>>},
    {"loadTextureBackGround", forms<WithSelf<&checkBackground>, Member<&AbstractCheckButton::loadTextureBackGround>>},
    {"loadTextureFrontCross", forms<WithSelf<&checkCross>, Member<&AbstractCheckButton::loadTextureFrontCross>>},
    {"setSelected", bind<&AbstractCheckButton::setSelected>},
    {"isSelected", bind<&AbstractCheckButton::isSelected>},
    {nullptr, nullptr},
};

const luaL_Reg kCheckBoxFunctions[] = {
    {"create", classForms<OnClass<Creator<CheckBox>(&CheckBox::create)>, OnClass<&checkBoxOf>,
                          OnClass<Creator<CheckBox, Str, Str, TextureResType>(&CheckBox::create)>>},
    {nullptr, nullptr},
};

const luaL_Reg kRadioButtonFunctions[] = {
    {"create", classForms<OnClass<Creator<RadioButton>(&RadioButton::create)>, OnClass<&radioButtonOf>,
                          OnClass<Creator<RadioButton, Str, Str, TextureResType>(&RadioButton::create)>>},
    {nullptr, nullptr},
};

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
    {nullptr, nullptr},
};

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
    {"getAttachWithIME", bind<&TextField::getAttachWithIME>},
    {nullptr, nullptr},
};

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
    {nullptr, nullptr},
};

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
    {nullptr, nullptr},
};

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
    {nullptr, nullptr},
};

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
    {"getVirtualRenderer", bind<&LoadingBar::getVirtualRenderer>},
    {nullptr, nullptr},
};

const luaL_Reg kLayoutParameterFunctions[] = {{"create", bindClass<&LayoutParameter::create>}, {nullptr, nullptr}};
using engine::Size;
using SizeRef = const engine::Size&;
const luaL_Reg kEditBoxFunctions[] = {
    {"create", classForms<OnClass<Creator<EditBox>(&EditBox::create)>, OnClass<&editBoxOf>,
                          OnClass<Creator<EditBox, SizeRef, Str, TextureResType>(&EditBox::create)>,
                          OnClass<&editBoxOfTwo>, OnClass<&editBoxOfThree>,
                          OnClass<Creator<EditBox, SizeRef, Str, Str, Str, TextureResType>(&EditBox::create)>>},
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
    {"openKeyboard", bind<&EditBox::openKeyboard>},
    {"isEditing", bind<&EditBox::isEditing>},
    {nullptr, nullptr},
};
const luaL_Reg kRadioButtonGroupFunctions[] = {
    {"create", bindClass<&RadioButtonGroup::create>},
    {"addRadioButton", bind<&RadioButtonGroup::addRadioButton>},
    {"removeRadioButton", bind<&RadioButtonGroup::removeRadioButton>},
    {"setSelectedButton",
     forms<Member<Method<RadioButtonGroup, void, int>(&RadioButtonGroup::setSelectedButton)>,
           Member<Method<RadioButtonGroup, void, RadioButton*>(&RadioButtonGroup::setSelectedButton)>>},
    {"getSelectedButtonIndex", bind<&RadioButtonGroup::getSelectedButtonIndex>},
    {"getNumberOfRadioButtons", bind<&RadioButtonGroup::getNumberOfRadioButtons>},
    {nullptr, nullptr},
};
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

}  // namespace

int register_engine_ui_classes(lua_State* L) {
    if (!L) return 0;
    const ClassBinding classes[] = {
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
        {"EditBox", "ccui.EditBox", "ccui.Widget", &typeid(EditBox), kEditBoxFunctions},
        {"Text", "ccui.Text", "ccui.Widget", &typeid(Text), kTextFunctions},
        {"TextBMFont", "ccui.TextBMFont", "ccui.Widget", &typeid(TextBMFont), kTextBMFontFunctions},
        {"ImageView", "ccui.ImageView", "ccui.Widget", &typeid(ImageView), kImageViewFunctions},
        {"LoadingBar", "ccui.LoadingBar", "ccui.Widget", &typeid(LoadingBar), kLoadingBarFunctions},
    };
    registerClasses(L, "ccui", classes, sizeof(classes) / sizeof(classes[0]));
    register_engine_ui_rich_text_classes(L);
    const ClassBinding focus[] = {
        {"EventListenerFocus", "cc.EventListenerFocus", "cc.EventListener", &typeid(engine::EventListenerFocus),
         kNoFunctions},
    };
    registerClasses(L, "cc", focus, 1);
    return 1;
}
