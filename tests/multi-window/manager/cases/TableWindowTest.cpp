// Table windows on a private X server: a table that this main process did
// not start is adopted through its window only when the window's process runs
// our table program; any X client can claim any pid.
#include <gtest/gtest.h>  // before the X11 headers, whose macros clash with it

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>

#include "ManagerTestSupport.h"
#include "platform/Window.h"
#include "src/multi-window/manager/ManagerMain.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/XvfbDisplay.h"

using namespace manager_test;
using namespace std::chrono_literals;
using testing_support::ChildProcess;

namespace {

class TableWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::connectDisplay(x.name()));
        d = XOpenDisplay(x.name().c_str());
        ASSERT_NE(nullptr, d);
        main.reset(new ManagerMain());
        ASSERT_TRUE(main->init());
        main->setSubProcessExecutable(MANAGER_SUB_HELPER);
        ASSERT_TRUE(main->startTcp("127.0.0.1", 0, 4096));
    }
    void TearDown() override {
        main.reset();
        if (d) XCloseDisplay(d);
        platform::disconnectDisplay();  // before the server goes
    }

    /// A shown window of room `room` that claims to belong to `pid`.
    Window tableWindow(int room, pid_t pid) {
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 80, 0, 0, 0);
        XMapWindow(d, w);
        long value = pid;
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
        XSync(d, False);
        EXPECT_TRUE(platform::setWindowProperty(w, "roomid", room));
        return w;
    }
    /// A table program that logs in on its own, as one left by an earlier main.
    ChildProcess table(int uId, int room) {
        return ChildProcess::spawn(MANAGER_SUB_HELPER,
                                   {"table", "ip:127.0.0.1,port:" + std::to_string(main->getPort()) +
                                                 ",flag:0,roomId:" + std::to_string(room) +
                                                 ",uId:" + std::to_string(uId)});
    }

    testing_support::LogCapture log;
    testing_support::XvfbDisplay x;
    Display* d = nullptr;
    RefPtr<ManagerMain> main;
};

TEST_F(TableWindows, OnlyAWindowOfOurTableProgramIsAdopted) {
    ChildProcess impostor = ChildProcess::spawn("/bin/sleep", {"sleep", "30"});
    ChildProcess ours = table(10, 78);
    ChildProcess claimed = table(9, 77);
    // The logins are handled on the main's frames, after the windows exist.
    tableWindow(77, impostor.pid());
    tableWindow(78, ours.pid());
    ASSERT_TRUE(stepUntil([&] { return main->hasSubProcess(9) && main->hasSubProcess(10); }, 10s));

    EXPECT_EQ(0, main->subProcessPid(9));
    EXPECT_TRUE(log.contains("does not belong to this program; not adopted"));
    EXPECT_EQ(ours.pid(), main->subProcessPid(10));
    EXPECT_TRUE(main->isSubExistByRoomId(77));
    EXPECT_FALSE(main->isSubExistByRoomId(79));
    EXPECT_FALSE(main->isSubExistByRoomId(0));

    main->closeSubProcess(0);
    EXPECT_TRUE(ours.waitExit(5s));
    EXPECT_EQ(SIGKILL, ours.termSignal());
    EXPECT_TRUE(impostor.running());  // never ours to end
    EXPECT_TRUE(claimed.running());   // its window lied about its process
}

TEST_F(TableWindows, FlashingATableWithoutAProcessFallsBackToItsWindow) {
    const Window w = tableWindow(55, 0);
    XUnmapWindow(d, tableWindow(56, 0));
    XSync(d, False);
    EXPECT_TRUE(main->flashSubProcessWin(1, 55));
    EXPECT_TRUE(platform::isWindowFlashing(w));
    EXPECT_FALSE(main->flashSubProcessWin(1, 56));  // hidden
    EXPECT_FALSE(main->flashSubProcessWin(1, 57));  // no window
}

}  // namespace
