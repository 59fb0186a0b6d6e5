#pragma once
// The console window: a read-only text view of the toolkit that shows the
// program's output as it arrives (platform/Console.h feeds it). Closing it
// only closes the window.
#include <string>

namespace platform {
namespace gtk {

/// Opens the console window titled `title` (once); false when the toolkit
/// is not available.
bool showConsoleWindow(const std::string& title);

/// Adds output to the window, from any thread, without waiting for the
/// toolkit. Dropped once the window is closed. The bytes need not end on a
/// whole UTF-8 character: a cut one is completed by the next call.
void appendToConsole(const char* bytes, std::size_t size);

}  // namespace gtk
}  // namespace platform
