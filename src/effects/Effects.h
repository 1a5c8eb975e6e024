// Time-driven effects: the zoom transition, the activation bounce or hand-off, the poof. Each
// computes its state from the elapsed time in the frame input.
#pragma once

#include <windows.h>

#include <memory>

struct Dock;
struct DockItem;

inline constexpr const wchar_t* kLumivexClass = L"LUMIVEXMANAGER";

// Starts the zoom transition (timer 0) toward full magnification over the dock with a hover
// effect, or none away from it; false when it was running already.
bool StartZoomTimer(Dock& dock);
// One step of the running zoom transition at the frame input's time; true when the ceiling moved.
bool StepZoomTransition(Dock& dock);
enum class Repeat : bool { Once, Forever };  // an attention bounce repeats until stopped
void StartActivationEffect(Dock& dock, DockItem& item, Repeat repeat);
void StopBounce(DockItem& item);
// The item, already out of the list, plays the poof where it was thrown and is destroyed when
// the poof ends (never inside a message of its own window).
void StartPoof(Dock& dock, std::unique_ptr<DockItem> item);
// The "HoverFX" setting, and the zoom transition toward what it gives; the frame is the caller's.
void ChangeHoverFX(Dock& dock, int fx);
bool SendToLumivex(Dock& dock, DockItem& item);

// One step of the item's poof (timer 5): when it is over the item leaves for good.
void StepPoof(Dock& dock, DockItem& item);
// One step of the item's bounce (timer 6); true when the item must be drawn again.
bool StepBounce(Dock& dock, DockItem& item);

// How far the bounce lifts the item window away from the screen edge now (pixels), for an
// icon drawn w x h. (0, 0) while no bounce runs.
POINT BounceOffset(const Dock& dock, const DockItem& item, int w, int h);
// The square of dock.PoofImage the poof shows now; false when no poof frame is to be drawn.
bool CurrentPoofFrame(const Dock& dock, const DockItem& item, RECT& source);
