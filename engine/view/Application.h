#pragma once
// The program's application: the one object whose run() owns the frame loop.
// The shell derives its application delegate from it; the engine calls the
// delegate's launch step once, then runs frames until the director ends.
#include <string>

namespace engine {

/// The languages the application tells the scripts (their numbers are fixed).
enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
};

class Application {
public:
    /// run()'s result after a normal end of the frame loop.
    static constexpr int kExitNormal = 0;
    /// run()'s result when the launch step refused to start.
    static constexpr int kExitLaunchRefused = 1;
    /// run()'s result after a signal ended the frame loop: this plus the
    /// signal's number, as a shell reports a program a signal ended.
    static constexpr int kExitSignalBase = 128;

    /// The application object created last (null when there is none).
    static Application* getInstance();

    virtual ~Application();

    /// Sets the GL context attributes before the first window (optional).
    virtual void initGLContextAttrs() {}
    /// The launch step, once before the first frame; false ends run() at once.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The window was iconified.
    virtual void applicationDidEnterBackground() = 0;
    /// The window came back from being iconified.
    virtual void applicationWillEnterForeground() = 0;
    /// The user asked to close the main window; false keeps it open.
    virtual bool windowShouldClose() { return true; }

    /// Calls the launch step, then runs frames at the director's animation
    /// interval until the director ends, the window closes or a signal asks
    /// the program to end (platform/TerminationSignals.h). A frame the
    /// director drew is shown (the buffers swap); one it left undrawn, as it
    /// would look like the shown one, leaves the screen as it is. With the
    /// environment variable CLIENT_DRAW_EVERY_FRAME=1 every frame is drawn.
    int run();
    /// The signal that ended run()'s loop; 0 when none did.
    int endSignal() const { return _endSignal; }

    /// The platform the scripts are written for: the desktop client's (Windows).
    enum class Platform { OS_WINDOWS = 0, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };
    Platform getTargetPlatform() const { return Platform::OS_WINDOWS; }
    /// The user's interface language (English when it is none of the list).
    LanguageType getCurrentLanguage() const;
    /// Its two-letter code ("en", "zh", ...).
    std::string getCurrentLanguageCode() const;
    /// Opens a web or mail address in the user's browser or mail program.
    /// Only http, https and mailto addresses are opened; false for others
    /// and when no opener could be started.
    bool openURL(const std::string& url);
    /// The program's version, as the program set it (empty until then).
    void setVersion(const std::string& version) { _version = version; }
    const std::string& getVersion() const { return _version; }

protected:
    Application();

private:
    int _endSignal = 0;
    std::string _version;
};

}  // namespace engine
