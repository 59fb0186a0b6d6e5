#pragma once
// The device's sensors. A desktop has no accelerometer: the switch and the
// interval are kept so that scripts read back what they set, and no
// acceleration event is produced by the device itself.
namespace engine {

class Device {
public:
    static void setAccelerometerEnabled(bool isEnabled);
    static bool isAccelerometerEnabled();
    /// Seconds between two readings.
    static void setAccelerometerInterval(float interval);
    static float getAccelerometerInterval();
};

}  // namespace engine
