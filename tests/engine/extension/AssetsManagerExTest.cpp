// The manifest-driven assets manager against a local HTTP server: a tree of
// files updated, the events in their order, failures, resuming, and names
// that would leave the storage folder.
#include <filesystem>

#include "AssetsFixture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/extension/AssetsManagerEx.h"
#include "engine/extension/AssetsStorage.h"

namespace testing_support {
namespace {

using namespace std::chrono_literals;
using engine::extension::AssetsManagerEx;
using engine::extension::EventAssetsManagerEx;
using Code = EventAssetsManagerEx::EventCode;
namespace fs = std::filesystem;

// One event as the listener took it down. Its fields are read through the getters while the event
// is dispatched, so tests can check order and contents after the frames have run.
struct Seen {
    Code code;
    std::string assetId;
    float percent;
    float percentByFile;
    std::string message;
};

class AssetsManagerExTest : public AssetsTest {
public:
    // The listeners capture `this`, so every CUSTOM listener is taken off the director's
    // dispatcher before the managers go. The removal sits inside the loop and runs once per
    // manager made. Each release balances the retain in makeManager; a manager already released by
    // a test must be popped from `managers` first.
    ~AssetsManagerExTest() override {
        for (auto* manager : managers) {
            engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForType(
                engine::EventListener::Type::CUSTOM);
            manager->release();
        }
    }

    // A manager over the bundled "project.manifest" whose events go to `seen`.
    AssetsManagerEx* makeManager() {
        // The manifest name is found through the search paths, where the fixture put the bundle
        // folder. EXPECT rather than ASSERT, because this helper returns a value.
        AssetsManagerEx* manager = AssetsManagerEx::create("project.manifest", storage.path());
        EXPECT_NE(manager, nullptr);
        // Retained so the manager outlives the frame that created it; the destructor, or the test
        // that pops it, does the matching release.
        manager->retain();
        managers.push_back(manager);
        // The listener is bound to this one manager. Each of its events becomes one Seen at the
        // end of `seen`, in dispatch order.
        auto* listener = engine::extension::EventListenerAssetsManagerEx::create(manager, [this](EventAssetsManagerEx* e) {
            seen.push_back({e->getEventCode(), e->getAssetId(), e->getPercent(), e->getPercentByFile(), e->getMessage()});
        });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        return manager;
    }

    // True if any event recorded so far has `code`, wherever it falls in the order.
    bool saw(Code code) const {
        for (const Seen& s : seen)
            if (s.code == code) return true;
        return false;
    }
    // Runs frames until the manager reports one of `codes`.
    bool runUntilSeen(std::initializer_list<Code> codes) {
        // Downloads advance and events arrive only as engine frames run, so frames are run until
        // one of `codes` shows up. Returns false if 10 seconds pass without one.
        return runFramesUntil([&] {
            for (Code code : codes)
                if (saw(code)) return true;
            return false;
        }, 10s);
    }
    // Sorted, so that comparing with an expected list does not depend on the order in which assets
    // finish.
    std::vector<std::string> assetsWith(Code code) const {
        std::vector<std::string> ids;
        for (const Seen& s : seen)
            if (s.code == code) ids.push_back(s.assetId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::string stored(const std::string& name) const { return readFile(storage.file(name)); }

    // Version 1.0 is bundled; 1.1 changes a.txt, keeps keep.txt, adds
    // dir/b.txt and an archive, and drops old.txt.
    void bundleVersionOne() {
        // Only keep.txt is written to the bundle. Its bytes, and so its md5, match version 1.1,
        // which is why it should never be downloaded.
        bundle.write("project.manifest", manifest("1.0", {{"a.txt", "alpha 1"}, {"keep.txt", "kept"}, {"old.txt", "old"}}));
        bundle.write("keep.txt", "kept");
    }
    // The archive holds a directory entry, "res/d/" with no bytes, before a file inside that
    // directory.
    std::vector<AssetSpec> versionTwo() {
        return {{"a.txt", "alpha 2"},
                {"keep.txt", "kept"},
                {"dir/b.txt", "beta"},
                {"pack.zip", zipBytes({{"res/c.txt", "gamma"}, {"res/d/", ""}, {"res/d/e.txt", "epsilon"}}), true}};
    }

    std::vector<AssetsManagerEx*> managers;
    std::vector<Seen> seen;
};

TEST_F(AssetsManagerExTest, UpdatesATreeOfFilesAndReportsEachEventInOrder) {
    bundleVersionOne();
    // With "res/" as a search path, c.txt from the archive becomes findable by its bare name (see
    // the fullPathForFilename checks below).
    publish("1.1", versionTwo(), {"res/"});
    // A leftover copy of the dropped asset in storage; the update is expected to delete it.
    storage.write("old.txt", "from an earlier update");
    AssetsManagerEx* manager = makeManager();
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.0");
    manager->update();
    ASSERT_TRUE(runUntilSeen({Code::UPDATE_FINISHED, Code::UPDATE_FAILED}));
    ASSERT_TRUE(saw(Code::UPDATE_FINISHED)) << (seen.empty() ? "" : seen.back().message);

    // The files are in place, the archive unpacked and gone, the dropped file removed.
    EXPECT_EQ(stored("a.txt"), "alpha 2");
    EXPECT_EQ(stored("dir/b.txt"), "beta");
    EXPECT_EQ(stored("res/c.txt"), "gamma");
    EXPECT_EQ(stored("res/d/e.txt"), "epsilon");
    EXPECT_FALSE(fs::exists(storage.file("pack.zip")));
    EXPECT_FALSE(fs::exists(storage.file("old.txt")));
    EXPECT_EQ(timesRequested("/files/keep.txt"), 0u);  // unchanged

    // Events: the new version first, each asset once, progress up to 100, the end last.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen.front().code, Code::NEW_VERSION_FOUND);
    EXPECT_EQ(seen.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(assetsWith(Code::ASSET_UPDATED), (std::vector<std::string>{"a.txt", "dir/b.txt", "pack.zip"}));
    // Progress must never go down and must end at exactly 100. For example, 40, 70, 100 passes,
    // while 40, 30 fails at the 30.
    float last = 0;
    for (const Seen& s : seen) {
        if (s.code != Code::UPDATE_PROGRESSION) continue;
        EXPECT_GE(s.percent, last);
        last = s.percent;
    }
    EXPECT_FLOAT_EQ(last, 100.0f);
    EXPECT_FLOAT_EQ(seen.back().percentByFile, 100.0f);

    // The new manifest is the local one now, and the storage folder leads the search.
    EXPECT_EQ(manager->getState(), AssetsManagerEx::State::UP_TO_DATE);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.1");
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("c.txt"), storage.file("res/c.txt"));
    EXPECT_EQ(engine::FileUtils::getInstance()->fullPathForFilename("a.txt"), storage.file("a.txt"));

    // A manager made later starts from the saved manifest and finds nothing new.
    seen.clear();
    // A second manager on the same storage reads the manifest the first one saved, not the bundled
    // 1.0.
    AssetsManagerEx* later = makeManager();
    EXPECT_EQ(later->getLocalManifest()->getVersion(), "1.1");
    later->checkUpdate();
    ASSERT_TRUE(runUntilSeen({Code::ALREADY_UP_TO_DATE, Code::NEW_VERSION_FOUND}));
    EXPECT_EQ(seen.back().code, Code::ALREADY_UP_TO_DATE);
}

TEST_F(AssetsManagerExTest, FailedAssetsAreReportedAndFetchedAgainAlone) {
    bundleVersionOne();
    std::vector<AssetSpec> assets = versionTwo();
    publish("1.1", assets);
    // One asset answers 404 and another has bytes whose md5 differs from the manifest, so the two
    // fail in different ways; pack.zip is still good.
    withdraw("/files/dir/b.txt");
    serve("/files/a.txt", "not what the manifest says");
    AssetsManagerEx* manager = makeManager();
    manager->update();
    ASSERT_TRUE(runUntilSeen({Code::UPDATE_FINISHED, Code::UPDATE_FAILED}));
    EXPECT_EQ(seen.back().code, Code::UPDATE_FAILED);
    EXPECT_EQ(assetsWith(Code::ERROR_UPDATING), (std::vector<std::string>{"a.txt", "dir/b.txt"}));
    EXPECT_EQ(assetsWith(Code::ASSET_UPDATED), (std::vector<std::string>{"pack.zip"}));
    EXPECT_EQ(manager->getState(), AssetsManagerEx::State::FAIL_TO_UPDATE);
    EXPECT_FALSE(fs::exists(storage.file("a.txt")));  // a file that fails its checksum is not kept
    // The manifest stays at 1.0 because the update as a whole did not finish.
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.0");

    // The server is mended: only the failed assets are fetched again.
    publish("1.1", assets);
    seen.clear();
    manager->downloadFailedAssets();
    ASSERT_TRUE(runUntilSeen({Code::UPDATE_FINISHED, Code::UPDATE_FAILED}));
    EXPECT_EQ(seen.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(assetsWith(Code::ASSET_UPDATED), (std::vector<std::string>{"a.txt", "dir/b.txt"}));
    // pack.zip was fetched only in the first pass; downloadFailedAssets asks only for the two that
    // failed.
    EXPECT_EQ(timesRequested("/files/pack.zip"), 1u);
    EXPECT_EQ(stored("a.txt"), "alpha 2");
}

// The program ends half-way through an update; the next run goes on from
// where it stopped.
TEST_F(AssetsManagerExTest, AnUpdateStoppedHalfWayResumesInTheNextRun) {
    bundleVersionOne();
    std::vector<AssetSpec> assets = versionTwo();
    publish("1.1", assets);
    withdraw("/files/dir/b.txt");
    makeManager()->update();
    ASSERT_TRUE(runUntilSeen({Code::UPDATE_FINISHED, Code::UPDATE_FAILED}));
    ASSERT_EQ(seen.back().code, Code::UPDATE_FAILED);
    // Stands for the program ending. The manager is popped so the destructor does not release it a
    // second time.
    managers.back()->release();  // the first run ends
    managers.pop_back();

    publish("1.1", assets);
    seen.clear();
    AssetsManagerEx* next = makeManager();
    // The failed run did not advance the version; only the downloaded files carry over.
    EXPECT_EQ(next->getLocalManifest()->getVersion(), "1.0");
    next->update();
    ASSERT_TRUE(runUntilSeen({Code::UPDATE_FINISHED, Code::UPDATE_FAILED}));
    EXPECT_EQ(seen.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(assetsWith(Code::ASSET_UPDATED), (std::vector<std::string>{"dir/b.txt"}));
    // a.txt and pack.zip were each requested once in total, in the first run. The second run
    // reuses them and fetches only dir/b.txt.
    EXPECT_EQ(timesRequested("/files/a.txt"), 1u);
    EXPECT_EQ(timesRequested("/files/pack.zip"), 1u);
    EXPECT_EQ(stored("res/c.txt"), "gamma");
    EXPECT_FALSE(fs::exists(storage.file("project.manifest.temp")));
}

TEST_F(AssetsManagerExTest, NamesThatLeaveTheStorageFolderAreRefused) {
    bundleVersionOne();
    // The folder just above storage, where an escaping name would land.
    const std::string outside = fs::path(storage.path()).parent_path().string();
    // Three ways out of storage: a key with "..", an archive entry with "..", and an archive entry
    // with an absolute path. good.txt is a plain asset that must still arrive.
    publish("1.1", {{"../escaped.txt", "out"},
                    {"evil.zip", zipBytes({{"fine.txt", "in"}, {"../evil.txt", "out"}}), true},
                    {"rooted.zip", zipBytes({{"/tmp/rooted-by-zip.txt", "out"}}), true},
                    {"good.txt", "good"}});
    makeManager()->update();
    ASSERT_TRUE(runUntilSeen({Code::UPDATE_FINISHED, Code::UPDATE_FAILED}));
    EXPECT_EQ(seen.back().code, Code::UPDATE_FAILED);
    EXPECT_EQ(assetsWith(Code::ERROR_UPDATING), (std::vector<std::string>{"../escaped.txt"}));
    EXPECT_EQ(assetsWith(Code::ERROR_DECOMPRESS), (std::vector<std::string>{"evil.zip", "rooted.zip"}));
    // The unsafe key is refused before any request is made for it.
    EXPECT_EQ(timesRequested("/files/../escaped.txt"), 0u);
    EXPECT_FALSE(fs::exists(outside + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(outside + "/evil.txt"));
    EXPECT_FALSE(fs::exists("/tmp/rooted-by-zip.txt"));
    // evil.zip also holds a harmless entry; because the archive is refused as a whole, that entry
    // is not written either.
    EXPECT_FALSE(fs::exists(storage.file("fine.txt")));  // a refused archive writes nothing
    EXPECT_EQ(stored("good.txt"), "good");
}

TEST_F(AssetsManagerExTest, ChecksEndInTheirEvents) {
    struct Case {
        const char* what;
        std::function<void(AssetsManagerExTest&)> arrange;
        Code expected;
    };
    // Each case arranges the server and the bundle, then only checks the first event of
    // checkUpdate. A version on the server lower than the local one also counts as up to date.
    // With no version file, the manifest's own version (1.2) decides.
    const Case cases[] = {
        {"no local manifest", [](AssetsManagerExTest&) {}, Code::ERROR_NO_LOCAL_MANIFEST},
        {"same version", [](AssetsManagerExTest& t) { t.bundleVersionOne(); t.publish("1.0", {}); },
         Code::ALREADY_UP_TO_DATE},
        {"older version", [](AssetsManagerExTest& t) { t.bundleVersionOne(); t.publish("0.9", {}); },
         Code::ALREADY_UP_TO_DATE},
        {"no manifest on the server",
         [](AssetsManagerExTest& t) { t.bundleVersionOne(); t.serve("/version.manifest", t.versionFile("2.0")); },
         Code::ERROR_DOWNLOAD_MANIFEST},
        {"a manifest that is no JSON",
         [](AssetsManagerExTest& t) {
             t.bundleVersionOne();
             t.serve("/version.manifest", t.versionFile("2.0"));
             t.serve("/project.manifest", "<html>not found</html>");
         },
         Code::ERROR_PARSE_MANIFEST},
        {"no version file: the manifest decides",
         [](AssetsManagerExTest& t) { t.bundleVersionOne(); t.serve("/project.manifest", t.manifest("1.2", {})); },
         Code::NEW_VERSION_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets between cases: both manifest paths answer 404, the bundled manifest and the whole
        // storage folder are removed, and `seen` is emptied. Without this, a later case would
        // start from a manifest saved by an earlier one. Each case's manager and listener stay
        // registered until the fixture is destroyed.
        for (const char* path : {"/version.manifest", "/project.manifest"}) withdraw(path);
        fs::remove_all(bundle.file("project.manifest"));
        fs::remove_all(storage.path());
        seen.clear();
        c.arrange(*this);
        makeManager()->checkUpdate();
        ASSERT_TRUE(runFramesUntil([&] { return !seen.empty(); }, 10s));
        // Compared as ints, so a mismatch prints the two codes as numbers.
        EXPECT_EQ(static_cast<int>(seen.front().code), static_cast<int>(c.expected)) << seen.front().message;
    }
}

TEST(AssetsStorageTest, ChecksumsAndSafeNames) {
    TempDir dir;
    // The MD5 of the three bytes "abc"; a file that does not exist gives an empty string.
    EXPECT_EQ(engine::extension::assets::fileMd5(dir.write("abc", "abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(engine::extension::assets::fileMd5(dir.file("missing")), "");
    // ".." is allowed inside a name ("a..b", "..a"), and a trailing slash is allowed. A ".."
    // component anywhere is refused, including at the end or between backslashes, as are empty and
    // absolute names.
    for (const char* name : {"a.txt", "res/a.txt", "a..b/c", "..a", "dir/"})
        EXPECT_TRUE(engine::extension::assets::isSafeRelativePath(name)) << name;
    for (const char* name : {"", "/etc/passwd", "..", "../a", "a/../../b", "a/..", "a\\..\\b"})
        EXPECT_FALSE(engine::extension::assets::isSafeRelativePath(name)) << name;
}

}  // namespace
}  // namespace testing_support
