// The message box, file dialog and edit box services, on the platform's
// recording dialogs.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "src/app-shell/player/PlayerEditBoxServiceWin.h"
#include "src/app-shell/player/PlayerFileDialogServiceWin.h"
#include "src/app-shell/player/PlayerMessageBoxServiceWin.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using player::PlayerFileDialogServiceWin;
using testing_support::LogCapture;
using testing_support::TempDir;

// Dialogs are recorded to a file and answered from the queue.
class DialogServicesTest : public ::testing::Test {
protected:
    // Clearing the queue first keeps answers left over from another test from answering this
    // test's dialogs. The final argument 1 replaces any record path already set, so every dialog
    // in this test is written to this fixture's file.
    void SetUp() override {
        platform::clearDialogAnswers();
        setenv(platform::kDialogRecordVariable, record.c_str(), 1);
    }
    void TearDown() override {
        // Unsetting the variable stops later tests from recording into this fixture's file.
        // Clearing the queue again drops any answers this test queued but never used.
        unsetenv(platform::kDialogRecordVariable);
        platform::clearDialogAnswers();
    }
    // This rereads the whole record file, so it holds every dialog shown since SetUp, not only the
    // latest one.
    std::string recorded() const { return testing_support::readFile(record); }

    TempDir dir;
    // This member must stay declared after dir. Members are initialised in declaration order, so
    // moving it above dir would call file() on a TempDir that has not been constructed yet.
    std::string record = dir.file("dialogs.jsonl");
};

TEST_F(DialogServicesTest, MessageBoxButtonsAndAnswers) {
    player::PlayerMessageBoxServiceWin box(0x7201);
    // Each case pairs a button set with the labels shown and the number returned. Set 2 shows yes
    // and no and returns 2 for yes, 3 for no. Set 1 shows ok and cancel and returns 0 and 1. An
    // unknown set such as 42 falls back to a lone OK.
    struct Case {
        int buttons;
        const char* answer;  // "" closes the box
        int result;
        const char* shownButtons;
    } cases[] = {
        {2, "no", 3, R"(["yes","no"])"},
        {2, "yes", 2, R"(["yes","no"])"},
        {1, "cancel", 1, R"(["ok","cancel"])"},
        {1, "ok", 0, R"(["ok","cancel"])"},
        {3, "", 1, R"(["yes","no","cancel"])"},  // closed: Cancel
        {0, "ok", 0, R"(["ok"])"},
        {42, "", 0, R"(["ok"])"},  // unknown set: OK
    };
    for (const Case& c : cases) {
        // Only non-empty answers are queued. With an empty queue the box counts as closed, which
        // gives 1 for the yes/no/cancel set and 0 for the OK-only fallback.
        if (*c.answer) platform::queueDialogAnswer(c.answer);
        // The capture is created inside the loop, so there is one capture per case.
        LogCapture log;
        EXPECT_EQ(box.showMessageBox("Title", "Question?", c.buttons), c.result) << c.buttons << c.answer;
        EXPECT_TRUE(log.has("PlayerMessageBoxServiceWin::showMessageBox() - title = Title, message = Question?"));
        EXPECT_TRUE(log.has("PlayerMessageBoxServiceWin::showMessageBox() - result = " + std::to_string(c.result)));
        // The record grows across cases, so the whole file is searched for the button list in its
        // JSON form.
        EXPECT_NE(recorded().rfind(std::string("\"buttons\":") + c.shownButtons), std::string::npos) << c.buttons;
    }
}

TEST(FileDialogFilterTest, ExtensionsBecomeTypeEntries) {
    using Filters = std::vector<platform::FileFilter>;
    // This turns each filter into "description=patterns" so whole lists compare in one EXPECT_EQ.
    auto flat = [](const Filters& filters) {
        std::vector<std::string> out;
        for (const auto& f : filters) out.push_back(f.description + "=" + f.patterns);
        return out;
    };
    using Flat = std::vector<std::string>;
    // An empty extension string yields the single catch-all filter.
    EXPECT_EQ(flat(PlayerFileDialogServiceWin::parseExtensions("")), (Flat{"All Files=*.*"}));
    // Entries split on ';' and a '|' separates the description from the patterns. Commas inside
    // the patterns become ';'. An entry with no '|', such as "Lua", serves as both description and
    // pattern.
    EXPECT_EQ(flat(PlayerFileDialogServiceWin::parseExtensions("Images|png,jpg;Lua")),
              (Flat{"Images=png;jpg", "Lua=Lua"}));
    // Empty entries, from ";;" or a trailing ';', are dropped, which leaves two filters.
    EXPECT_EQ(flat(PlayerFileDialogServiceWin::parseExtensions("Scripts|*.lua,*.luac;;All|*.*;")),
              (Flat{"Scripts=*.lua;*.luac", "All=*.*"}));
}

TEST_F(DialogServicesTest, OpenSaveAndFolderDialogs) {
    PlayerFileDialogServiceWin files(0x7202);
    const std::string a = dir.write("a.lua", "");
    const std::string b = dir.write("b.lua", "");

    platform::queueDialogAnswer(a);
    // A single returned path still comes back as a one-element list. The recorded call shows the
    // parsed filter and the multiple flag.
    EXPECT_EQ(files.openMultiple("Pick", dir.path(), "Lua|lua"), (std::vector<std::string>{a}));
    EXPECT_NE(recorded().find(R"("filters":[{"description":"Lua","patterns":"lua"}],"multiple":true)"),
              std::string::npos)
        << recorded();

    // Several picked files come back joined by tabs and are split in order.
    platform::queueDialogAnswer(a + "\t" + b);
    EXPECT_EQ(files.openMultiple("Pick", dir.path(), ""), (std::vector<std::string>{a, b}));
    platform::queueDialogAnswer(b);
    EXPECT_EQ(files.openFile("One", "", ""), b);
    // Without a folder the dialog opens in the current one.
    char cwd[4096];
    // getcwd returns null on failure. ASSERT then stops the test instead of building the expected
    // text from an unfilled buffer.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // An empty folder argument is recorded as the process's current directory.
    EXPECT_NE(recorded().find(std::string(R"("directory":")") + cwd + "\""), std::string::npos);

    // Cancelled dialogs give nothing.
    EXPECT_EQ(files.openFile("One", dir.path(), ""), "");
    // No answer is queued before these two calls, so each one finds the queue empty.
    EXPECT_TRUE(files.openMultiple("Pick", dir.path(), "").empty());

    platform::queueDialogAnswer(dir.file("out.txt"));
    EXPECT_EQ(files.saveFile("Save", dir.file("suggested.txt")), dir.file("out.txt"));
    // The suggested path reaches the dialog as its "path" field.
    EXPECT_NE(recorded().find(R"("path":")" + dir.file("suggested.txt")), std::string::npos);
    EXPECT_EQ(files.saveFile("Save", ""), "");

    platform::queueDialogAnswer(dir.path());
    // Each queued answer is consumed once: the second identical call finds none and returns "".
    EXPECT_EQ(files.openDirectory("Folder", dir.path()), dir.path());
    EXPECT_EQ(files.openDirectory("Folder", dir.path()), "");
}

TEST(EditBoxServiceTest, FieldsArePlacedShownAndFocused) {
    player::PlayerEditBoxServiceWin edits(0x7203);
    // Both fields start hidden and nothing has focus.
    EXPECT_FALSE(edits.getSingleLineEdit().visible);
    EXPECT_FALSE(edits.getMultiLineEdit().visible);
    EXPECT_TRUE(edits.getMultiLineEdit().multiLine);
    EXPECT_EQ(edits.getFocus(), nullptr);

    edits.showSingleLineEditBox(engine::Rect(10.9f, 20.2f, 100.7f, 24.5f));
    const player::EditWindow& single = edits.getSingleLineEdit();
    EXPECT_TRUE(single.visible);
    // Coordinates are truncated, not rounded: 10.9 becomes 10, 100.7 becomes 100 and 24.5 becomes
    // 24.
    EXPECT_EQ((std::vector<int>{single.x, single.y, single.width, single.height}), (std::vector<int>{10, 20, 100, 24}));
    // Showing a field gives it focus, and getFocus returns a pointer to that field itself.
    EXPECT_EQ(edits.getFocus(), &single);

    edits.showMultiLineEditBox(engine::Rect(0, 0, 300, 200));
    EXPECT_EQ(edits.getFocus(), &edits.getMultiLineEdit());
    // A single hide() call clears both fields and the focus.
    edits.hide();
    EXPECT_FALSE(edits.getMultiLineEdit().visible);
    EXPECT_FALSE(edits.getSingleLineEdit().visible);
    EXPECT_EQ(edits.getFocus(), nullptr);

    edits.setFont("Sans", 12);
    ASSERT_NE(edits.getFont(), nullptr);
    // 12 × 96 / 72 = 16 pixels.
    EXPECT_EQ(edits.getFont()->height, 16);  // 12 pt at 96 pixels per inch
    EXPECT_EQ(edits.getFont()->weight, 400);
    // The field holds the very font object the service returns.
    EXPECT_EQ(single.font, edits.getFont());

    LogCapture log;
    const std::string longName(40, 'F');
    // A 40-character face name makes font creation fail. The failure is logged with the error
    // code, and both the service's font and the field's font become null instead of keeping the
    // Sans font.
    edits.setFont(longName, 12);
    EXPECT_EQ(edits.getFont(), nullptr);
    EXPECT_EQ(single.font, nullptr);
    EXPECT_TRUE(log.has("PlayerEditBoxServiceWin::setFont() - create HFONT for font \"" + longName +
                        "\" failed, error code = 0x00000057"));
}

}  // namespace
