#pragma once
// The OpenAL output of the audio engine: the system's default device, or,
// when no device can be opened (a machine without sound), a loopback device
// that a thread of its own mixes at the pace of the clock and throws away,
// so that sounds still play for their length and end on time.
#include <AL/alc.h>

#include <atomic>
#include <thread>

namespace engine {
namespace experimental {

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the output and makes its context current; false when even the
    /// silent output cannot be had.
    bool open();
    void close();
    bool isOpen() const { return _context != nullptr; }
    bool isSilent() const { return _silentClock.joinable(); }

private:
    bool openLoopback();
    void runSilentClock();

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    std::thread _silentClock;
    std::atomic<bool> _stopClock{false};
};

}  // namespace experimental
}  // namespace engine
