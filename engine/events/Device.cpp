/*
 * Keeps the accelerometer switch and interval as file-level statics so they persist across calls;
 * the interval starts at one sixtieth of a second.
 */
#include "engine/events/Device.h"

namespace engine {
namespace {
bool s_accelerometerEnabled = false;
float s_accelerometerInterval = 1.0f / 60.0f;
}  // namespace

void Device::setAccelerometerEnabled(bool isEnabled) { s_accelerometerEnabled = isEnabled; }
bool Device::isAccelerometerEnabled() { return s_accelerometerEnabled; }
void Device::setAccelerometerInterval(float interval) { s_accelerometerInterval = interval; }
float Device::getAccelerometerInterval() { return s_accelerometerInterval; }

}  // namespace engine
