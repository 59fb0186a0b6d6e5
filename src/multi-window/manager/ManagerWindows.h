#pragma once
// The windows the managers look at: the game window of this process, the
// table windows by their "roomid" property, and the program's windows by
// their instance marker.
#include "platform/Window.h"

/// Property set on every window of the program, and its value.
constexpr const char* kInstanceMarkerProperty = "FuckVantoreRunner";
constexpr int kInstanceMarkerValue = 66613;
/// Property of a table window: its room id.
constexpr const char* kRoomIdProperty = "roomid";

/// This process's game window (the GL view's), or 0.
platform::WindowId gameWindow();
/// The first visible top-level window whose "roomid" is non-zero and equal
/// to roomId; 0 when there is none (so room 0 never matches).
platform::WindowId findWindowByRoom(int roomId);
/// Recounts the top-level windows that carry the instance marker, stores
/// the count as the process's instance count and returns it.
int countVantoreInstances();
/// The instance count as last counted.
int vantoreInstanceCount();
