#pragma once
// The application delegate: the engine calls its launch step before the
// first frame and asks it whether the main window may close.
//
// This first form only starts the script engine and runs the game's entry
// script; the full launch sequence replaces it.
#include "engine/view/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    bool windowShouldClose() override { return true; }
};
