// How frames are paced: pointer signals within one display refresh make one frame, the heartbeat
// timer runs while something moves, and once the zoom has faded after the pointer left, the dock
// runs no timer at all.
#include "app/Commands.h"
#include "app/Dock.h"
#include "base/Names.h"
#include "frame/Frame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A WM_TIMER of the heartbeat waiting for the dock window after a while.
bool HeartbeatTicks(HWND main) {
  Sleep(60);
  MSG msg;
  return PeekMessageW(&msg, main, WM_TIMER, WM_TIMER, PM_NOREMOVE) && msg.wParam == TimerFrame;
}

TEST(FramePacing, TheHeartbeatRunsWhileSomethingMovesAndNeverAtRest) {
  zvtest::RegistrySandbox sandbox;
  zvtest::ProgramFolder folder;
  FrameInput input{.Now = 10000, .Pointer = POINT{800, 300}};
  DockOptions options = zvtest::QuietOptions(sandbox);
  options.InputSource = [&input] { return input; };
  Dock dock(options);
  HWND main = dock.MainWindow();
  RunFollowUps(dock);
  zvtest::PumpMessages(50);
  EXPECT_FALSE(dock.Frame.HeartbeatSet) << "a dock at rest runs no timer";
  EXPECT_FALSE(HeartbeatTicks(main));

  // The pointer arrives: a frame at once, and the zoom starts swelling on the heartbeat.
  const RECT row = dock.DockRect;
  input.Pointer = POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  input.Now += 20;
  const uint64_t before = dock.Frame.Stats.Frames;
  PointerSignal(dock);
  EXPECT_EQ(dock.Frame.Stats.Frames, before + 1);
  ASSERT_TRUE(dock.Pointer.MouseOver);
  EXPECT_TRUE(Animating(dock));
  EXPECT_TRUE(dock.Frame.HeartbeatSet);

  // More signals within the same refresh make no frame of their own: the next beat reads them.
  for (int i = 0; i < 5; ++i) {
    input.Now += 1;
    input.Pointer.x += 2;
    PointerSignal(dock);
  }
  EXPECT_EQ(dock.Frame.Stats.Frames, before + 1);
  EXPECT_TRUE(dock.Frame.RequestedPoll);

  // The beat runs the frames until the zoom is full, then stops while the pointer rests.
  int beats = 0;
  for (; beats < 500 && Animating(dock); ++beats) {
    input.Now += 16;
    Heartbeat(dock);
  }
  EXPECT_LT(beats, 500);
  EXPECT_FALSE(dock.Frame.HeartbeatSet) << "a full zoom under a resting pointer needs no timer";

  // The pointer leaves: the zoom fades on the beat; once it has faded no timer is left running.
  input.Pointer = POINT{800, 300};
  input.Now += 16;
  PointerSignal(dock);
  EXPECT_TRUE(dock.Frame.HeartbeatSet);
  for (beats = 0; beats < 500 && Animating(dock); ++beats) {
    input.Now += 16;
    Heartbeat(dock);
  }
  EXPECT_LT(beats, 500);
  EXPECT_FALSE(dock.Pointer.MouseOver);
  EXPECT_FALSE(dock.Frame.HeartbeatSet);
  MSG msg;
  while (PeekMessageW(&msg, main, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  EXPECT_FALSE(HeartbeatTicks(main)) << "the heartbeat's timer was killed";
}

}  // namespace
