// Time-driven effects: the zoom transition, the activation bounce or hand-off, the poof. Each
// computes its state from the elapsed time in the frame input.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

struct Dock;
struct DockItem;

// The effects program's window, which takes the activation effect over with "LumivexFX".
inline constexpr const wchar_t* kLumivexClass = L"LUMIVEXMANAGER";
inline constexpr const wchar_t* kLumivexTitle = L"Lumivex";

// Starts the zoom transition toward full magnification over the dock with a hover effect, or
// none away from it; false when it was running already. The frame's heartbeat drives it.
bool StartZoomTransition(Dock& dock);
// One step of the running zoom transition at the frame input's time, toward full magnification
// while the pointer is `over` the dock; true when the ceiling moved.
bool StepZoomTransition(Dock& dock, bool over);
enum class Repeat : bool { Once, Forever };  // an attention bounce repeats until stopped
void StartActivationEffect(Dock& dock, DockItem& item, Repeat repeat);
void StopBounce(DockItem& item);
// The item, already out of the list, plays the poof where it was thrown (held in dock.Poofing,
// drawn in a window of its own); without a poof picture it goes at once, through dock.Leaving.
void StartPoof(Dock& dock, std::unique_ptr<DockItem> item);
// The cloud has shown its last frame at the frame input's time.
bool PoofOver(const Dock& dock, const DockItem& item);
// The poof has ended: the item leaves through dock.Leaving, destroyed once no message of the
// dock is being handled any more.
void FinishPoof(Dock& dock, DockItem& item);
// The "HoverFX" setting, and the zoom transition toward what it gives; the frame is the caller's.
void ChangeHoverFX(Dock& dock, int fx);
// Hands the item's icon to the effects program's window; false when there is none, the item has
// no picture, or the program did not take it within a short wait.
bool SendToLumivex(Dock& dock, DockItem& item);
// The record SendToLumivex sends: the item window, two zeros, the display rectangle, the title
// (at most 259 units and a zero), the picture's size and its pixels as alpha, red, green, blue.
// Empty without a picture.
std::vector<uint8_t> LumivexRecord(const DockItem& item);

// One step of the item's bounce at the frame input's time; true when the item must be drawn
// again (a last time at rest after the bounce ended).
bool StepBounce(Dock& dock, DockItem& item);

// How far the bounce lifts the item window away from the screen edge now (pixels), for an
// icon drawn w x h. (0, 0) while no bounce runs.
POINT BounceOffset(const Dock& dock, const DockItem& item, int w, int h);
// The square of dock.PoofImage the poof shows now; false when no poof frame is to be drawn.
bool CurrentPoofFrame(const Dock& dock, const DockItem& item, RECT& source);
