// The edit-box service over the real window: shown where asked, focused,
// typed into with real keys, its text handed back, hidden on request.
#include <X11/keysym.h>

#include <string>

#include "src/app-shell/player/PlayerEditBoxServiceWin.h"
#include "tests/app-shell/input/InputFixture.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>

namespace input_tests {
namespace edit_box_input_test {

TEST_F(InputTest, EditBoxTakesTypedTextAndHandsItBack) {
    open();
    player::PlayerEditBoxServiceWin edits(view->getNativeWindow());
    platform::x11::EditField* field = edits.getSingleLineField();
    ASSERT_NE(field, nullptr);
    std::string returned;
    edits.setReturnHandler([&](const std::string& text) { returned = text; });

    edits.setFont("Sans", 12);
    edits.showSingleLineEditBox(engine::Rect(20, 30, 150, 24));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(input.display(), field->window(), &a));
    EXPECT_EQ((std::vector<int>{a.x, a.y, a.width, a.height, a.map_state}),
              (std::vector<int>{20, 30, 150, 24, IsViewable}));

    input.type("héllo wörld");
    input.tap(XK_BackSpace);
    input.tap(XK_Return);
    ASSERT_TRUE(pumpUntil([&] { return !returned.empty(); }));
    EXPECT_EQ(returned, "héllo wörl");
    EXPECT_EQ(edits.getText(), "héllo wörl");

    edits.hide();
    XGetWindowAttributes(input.display(), field->window(), &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
}

}  // namespace edit_box_input_test
}  // namespace input_tests
