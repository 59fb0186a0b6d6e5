// The recording dialog back end (tests select it with an environment
// variable), and the toolkit's back end where no display can be reached.
#include <gtest/gtest.h>

#include <fstream>

#include "ScopedEnv.h"
#include "platform/Dialogs.h"
#include "support/TempDir.h"

namespace {

// Returns every line of the file, or nothing if it cannot be opened, so recorded() on a missing
// record file gives an empty vector.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Fixture that points the record variable at a file in its own temp folder, unsets the answers
// variable and empties the in-process answer queue before and after each test. Queued answers
// therefore never carry over between tests.
class RecordingDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        _env.set(platform::kDialogRecordVariable, _dir.file("dialogs.jsonl").c_str());
        _env.set(platform::kDialogAnswersVariable, nullptr);
        platform::clearDialogAnswers();
    }
    void TearDown() override { platform::clearDialogAnswers(); }
    // Each dialog shown appends one JSON line to this file; tests compare the last line or count
    // the lines.
    std::vector<std::string> recorded() { return readLines(_dir.file("dialogs.jsonl")); }

    testing_support::TempDir _dir;
    ScopedEnv _env;
};

}  // namespace

// A queued answer picks the button. With the queue empty the box falls back to its cancel-like
// button: Cancel for OkCancel, No for YesNo. Each case checks both the returned result and the
// recorded line, whose answer field holds the button actually used.
TEST_F(RecordingDialogs, MessageBoxAnswersFromTheQueueAndRecordsEachBox) {
    using platform::MessageButtons;
    using platform::MessageResult;
    const struct {
        MessageButtons buttons;
        const char* answer;  // null: queue empty
        MessageResult result;
        const char* line;
    } cases[] = {
        {MessageButtons::YesNo, "no", MessageResult::No,
         R"({"kind":"messageBox","caption":"Notice","text":"t","buttons":["yes","no"],"options":{},"answer":"no"})"},
        {MessageButtons::OkCancel, "cancel", MessageResult::Cancel,
         R"({"kind":"messageBox","caption":"Notice","text":"t","buttons":["ok","cancel"],"options":{},"answer":"cancel"})"},
        {MessageButtons::YesNoCancel, "yes", MessageResult::Yes,
         R"({"kind":"messageBox","caption":"Notice","text":"t","buttons":["yes","no","cancel"],"options":{},"answer":"yes"})"},
        // An answer the box has no button for closes it.
        {MessageButtons::Ok, "yes", MessageResult::Ok,
         R"({"kind":"messageBox","caption":"Notice","text":"t","buttons":["ok"],"options":{},"answer":"ok"})"},
        {MessageButtons::OkCancel, nullptr, MessageResult::Cancel,
         R"({"kind":"messageBox","caption":"Notice","text":"t","buttons":["ok","cancel"],"options":{},"answer":"cancel"})"},
        {MessageButtons::YesNo, nullptr, MessageResult::No,
         R"({"kind":"messageBox","caption":"Notice","text":"t","buttons":["yes","no"],"options":{},"answer":"no"})"},
    };
    for (const auto& c : cases) {
        // Cleared each round so an answer left unused by one case cannot answer the next.
        platform::clearDialogAnswers();
        if (c.answer) platform::queueDialogAnswer(c.answer);
        EXPECT_EQ(c.result, platform::showMessageBox(0, "Notice", "t", c.buttons)) << c.line;
        EXPECT_EQ(c.line, recorded().back());
    }
}

TEST_F(RecordingDialogs, TextIsEscapedAsJson) {
    platform::showMessageBox(0, "Notice", "Only one \"main\"\nprocess\t\\ \x01 é", platform::MessageButtons::Ok);
    EXPECT_EQ(R"({"kind":"messageBox","caption":"Notice","text":"Only one \"main\"\nprocess\t\\ \u0001 é",)"
              R"("buttons":["ok"],"options":{},"answer":"ok"})",
              recorded().back());
}

TEST_F(RecordingDialogs, FileFolderAndInputDialogs) {
    // Several paths arrive as one tab-separated answer. The record lists them as a JSON array, and
    // its options hold the start folder, the filters and the multiple flag.
    platform::queueDialogAnswer("/tmp/a.png\t/tmp/b.jpg");
    auto many = platform::showOpenFileDialog(0, "Pick", "/tmp", {{"Images", "*.png;*.jpg"}}, true);
    EXPECT_EQ((std::vector<std::string>{"/tmp/a.png", "/tmp/b.jpg"}), many);
    EXPECT_EQ(R"({"kind":"openFile","caption":"Pick","text":"","buttons":["ok","cancel"],)"
              R"("options":{"directory":"/tmp","filters":[{"description":"Images","patterns":"*.png;*.jpg"}],)"
              R"("multiple":true},"answer":["/tmp/a.png","/tmp/b.jpg"]})",
              recorded().back());

    platform::queueDialogAnswer("/tmp/a.png\t/tmp/b.jpg");
    // With multiple set to false, only the first of the tab-separated paths is returned.
    EXPECT_EQ(std::vector<std::string>{"/tmp/a.png"}, platform::showOpenFileDialog(0, "One", "", {}, false));

    platform::queueDialogAnswer("");  // cancelled
    EXPECT_TRUE(platform::showOpenFileDialog(0, "None", "", {}, false).empty());
    // An empty answer returns no paths and is recorded as an empty array.
    EXPECT_NE(std::string::npos, recorded().back().find(R"("answer":[])"));

    platform::queueDialogAnswer("/tmp/out.txt");
    EXPECT_EQ("/tmp/out.txt", platform::showSaveFileDialog(0, "Save", "start.txt"));
    EXPECT_NE(std::string::npos, recorded().back().find(R"("kind":"saveFile")"));
    EXPECT_NE(std::string::npos, recorded().back().find(R"("options":{"path":"start.txt"})"));

    platform::queueDialogAnswer("/tmp");
    EXPECT_EQ("/tmp", platform::showFolderDialog(0, "Folder", "/var"));
    EXPECT_NE(std::string::npos, recorded().back().find(R"("kind":"openFolder")"));

    platform::queueDialogAnswer("typed text");
    // showInputBox returns an optional: the typed text here, and no value when the queue is empty.
    EXPECT_EQ("typed text", platform::showInputBox(0, "INPUT TEXT", "INPUT TEXT, PRESS ENTER", "preset").value());
    EXPECT_EQ(R"({"kind":"inputBox","caption":"INPUT TEXT","text":"INPUT TEXT, PRESS ENTER","buttons":["ok","cancel"],)"
              R"("options":{"value":"preset"},"answer":"typed text"})",
              recorded().back());
    EXPECT_FALSE(platform::showInputBox(0, "t", "m", "v").has_value()) << "empty queue cancels";
    // Seven lines: three open-file dialogs, one save, one folder and two input boxes, the
    // cancelled input box included.
    EXPECT_EQ(7u, recorded().size());
}

TEST_F(RecordingDialogs, AnswersFileFollowsTheInProcessQueue) {
    // The answers file ends its first line with CRLF, and the carriage return must be dropped for
    // "yes" to match.
    const std::string answers = _dir.write("answers.txt", "yes\r\n/tmp/x\n");
    _env.set(platform::kDialogAnswersVariable, answers.c_str());
    platform::clearDialogAnswers();
    // The in-process queue is read before the file. "no" answers first, then the file's lines in
    // order, and an empty string once both are used up.
    platform::queueDialogAnswer("no");
    EXPECT_EQ(platform::MessageResult::No, platform::showMessageBox(0, "c", "t", platform::MessageButtons::YesNo));
    EXPECT_EQ(platform::MessageResult::Yes, platform::showMessageBox(0, "c", "t", platform::MessageButtons::YesNo));
    EXPECT_EQ("/tmp/x", platform::showFolderDialog(0, "f", ""));
    EXPECT_EQ("", platform::showFolderDialog(0, "f", "")) << "answers used up";
}

// ---- Toolkit back end without a display -----------------------------------
// (ToolkitDialogsTest.cpp answers the toolkit's dialogs on a display.)

TEST(ToolkitDialogsWithoutDisplay, AreCancelledAtOnce) {
    // The record variable is unset so the toolkit back end is used, and DISPLAY names a display
    // the test expects no server on. Every dialog must return at once as if cancelled, with the Ok
    // box returning Ok.
    ScopedEnv env;
    env.set("DISPLAY", ":9999");
    env.set(platform::kDialogRecordVariable, nullptr);
    EXPECT_EQ(platform::MessageResult::Ok, platform::showMessageBox(0, "c", "t", platform::MessageButtons::Ok));
    EXPECT_FALSE(platform::showInputBox(0, "c", "t", "v").has_value());
    EXPECT_TRUE(platform::showOpenFileDialog(0, "c", "", {}, true).empty());
}
