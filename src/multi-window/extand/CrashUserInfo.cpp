/*
 * Keeps the two strings and the listener behind one mutex. setCrashUserInfo stores the pair and
 * copies the listener under the lock, then calls that copy after unlocking, so a listener that
 * reads crashUserInfo cannot deadlock.
 */
#include "src/multi-window/extand/CrashUserInfo.h"

#include <mutex>

namespace {

std::mutex g_mutex;
std::pair<std::string, std::string> g_userInfo;
std::function<void()> g_listener;

}  // namespace

void setCrashUserInfo(const std::string& first, const std::string& second) {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_userInfo = {first, second};
        listener = g_listener;
    }
    if (listener) listener();
}

std::pair<std::string, std::string> crashUserInfo() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_userInfo;
}

void setCrashUserInfoListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listener = std::move(listener);
}
