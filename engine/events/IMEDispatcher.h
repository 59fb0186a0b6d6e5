#pragma once
// Text input: the window hands typed text (UTF-8), backspace and enter to
// the dispatcher, which passes them to the one delegate attached to it (a
// text field or an edit box that has the keyboard). A delegate attaches when
// it takes the focus and detaches when it lets it go; attaching another one
// detaches the current one first.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class IMEDelegate {
public:
    virtual ~IMEDelegate();

    /// Asks the dispatcher for the keyboard; false when this delegate or
    /// the current one refuses.
    virtual bool attachWithIME();
    /// Gives the keyboard back; false when this delegate does not have it.
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;
    IMEDelegate();

    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}
    /// Typed text, UTF-8; "\n" for the enter key.
    virtual void insertText(const char* text, std::size_t len) {}
    virtual void deleteBackward() {}
    /// The text being edited (for a platform entry field).
    virtual const std::string& getContentText();
};

class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, std::size_t len);
    void dispatchDeleteBackward();
    /// True while a delegate has the keyboard.
    bool isAnyDelegateAttachedWithIME() const { return _attached != nullptr; }
    IMEDelegate* getAttachedDelegate() const { return _attached; }

private:
    friend class IMEDelegate;
    IMEDispatcher() = default;

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

}  // namespace engine
