// The one-package assets manager against a local HTTP server.
#include <filesystem>

#include "AssetsFixture.h"
#include "engine/extension/AssetsManager.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;
using engine::extension::AssetsManager;
using engine::extension::AssetsManagerDelegateProtocol;
using ErrorCode = AssetsManagerDelegateProtocol::ErrorCode;
namespace fs = std::filesystem;

// Records what the manager reports, in order.
class Recorder : public AssetsManagerDelegateProtocol {
public:
    void onError(ErrorCode code) override { calls.push_back("error " + std::to_string(static_cast<int>(code))); }
    void onProgress(int percent) override {
        percents.push_back(percent);
        if (calls.empty() || calls.back() != "progress") calls.push_back("progress");
    }
    void onSuccess() override { calls.push_back("success"); }

    std::vector<std::string> calls;
    std::vector<int> percents;
};

class AssetsManagerTest : public AssetsTest {
protected:
    AssetsManagerTest() {
        manager = AssetsManager::create(server.url("/version"), server.url("/package.zip"), storage.path());
        manager->setPackageUrl(server.url("/package.zip"));
        manager->setVersionFileUrl(server.url("/version"));
        manager->retain();
        manager->setDelegate(&recorder);
    }
    ~AssetsManagerTest() override { manager->release(); }

    // Runs one update to its end; the calls it made.
    std::vector<std::string> runUpdate() {
        recorder.calls.clear();
        manager->update();
        EXPECT_TRUE(runFramesUntil([&] {
            return !recorder.calls.empty() && recorder.calls.back() != "progress";
        }, 10s));
        return recorder.calls;
    }

    Recorder recorder;
    AssetsManager* manager = nullptr;
};

TEST_F(AssetsManagerTest, DownloadsAndUnpacksANewVersionOnce) {
    serve("/version", "2.0\n");
    // Big enough to arrive in several steps.
    std::string big(300000, 'x');
    serve("/package.zip", zipBytes({{"src/main.lua", "print('v2')"}, {"res/big.bin", big}}));
    EXPECT_EQ(manager->getVersion(), "");
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"progress", "success"}));
    EXPECT_EQ(readFile(storage.file("src/main.lua")), "print('v2')");
    EXPECT_EQ(readFile(storage.file("res/big.bin")), big);
    EXPECT_EQ(manager->getVersion(), "2.0");
    EXPECT_EQ(recorder.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(recorder.percents.begin(), recorder.percents.end()));
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("src/main.lua"), storage.file("src/main.lua"));

    // The same version again: nothing to do.
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"error 2"}));
    EXPECT_EQ(timesRequested("/package.zip"), 1u);
    // Forgetting the version installs it again.
    manager->deleteVersion();
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"progress", "success"}));
    EXPECT_EQ(timesRequested("/package.zip"), 2u);
}

TEST_F(AssetsManagerTest, FailuresReachTheDelegate) {
    // No version file.
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"error 1"}));
    // No package.
    serve("/version", "3");
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"error 1"}));
    // A package that is no archive.
    serve("/package.zip", "<html>moved</html>");
    EXPECT_EQ(runUpdate().back(), "error 3");
    // An archive with a name that leaves the storage folder: nothing of it is written.
    serve("/package.zip", zipBytes({{"fine.txt", "in"}, {"../escaped.txt", "out"}}));
    EXPECT_EQ(runUpdate().back(), "error 3");
    EXPECT_FALSE(fs::exists(storage.file("fine.txt")));
    EXPECT_FALSE(fs::exists(fs::path(storage.path()).parent_path() / "escaped.txt"));
    EXPECT_EQ(manager->getVersion(), "");
}

TEST_F(AssetsManagerTest, AStorageFolderThatCannotBeMadeIsReported) {
    storage.write("file", "in the way");
    manager->setStoragePath(storage.file("file/below"));
    serve("/version", "1");
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"error 0"}));
    EXPECT_TRUE(requested().empty());
}

// The program ended after the download and before unpacking: the next
// update unpacks what is there.
TEST_F(AssetsManagerTest, ADownloadedPackageIsNotFetchedAgain) {
    serve("/version", "4");
    writeZip(storage.file("assets-manager-package.zip"), {{"ready.txt", "unpacked"}});
    storage.write("assets-manager.downloaded", "4");
    EXPECT_EQ(runUpdate(), (std::vector<std::string>{"success"}));
    EXPECT_EQ(readFile(storage.file("ready.txt")), "unpacked");
    EXPECT_EQ(timesRequested("/package.zip"), 0u);
    EXPECT_FALSE(fs::exists(storage.file("assets-manager-package.zip")));
}

}  // namespace
}  // namespace testing_support
