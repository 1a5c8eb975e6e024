// The clock's decisions on plain data: where its hands point at a moment, where a hand picture
// is drawn on the hands' canvas, and the date it shows.
#pragma once

#include <ctime>
#include <cstddef>

inline constexpr int kHandsCanvas = 128;  // the hands' canvas: 128 x 128, pivot at its centre

struct HandAngles {
  int Hour = -1, Minute = -1, Second = -1;  // whole degrees clockwise from twelve, 0..359
  bool operator==(const HandAngles&) const = default;
};

// The hour hand moves half a degree a minute; the minute and second hands six degrees a step.
inline HandAngles AnglesAt(const std::tm& t) {
  HandAngles a;
  a.Hour = static_cast<int>(t.tm_min * 0.5 + (t.tm_hour % 12) * 30) % 360;
  a.Minute = (t.tm_min * 6) % 360;
  a.Second = (t.tm_sec * 6) % 360;
  return a;
}

// A hand picture of width w is drawn at its natural size with its top edge on the canvas's top,
// centred: a hand wider than the canvas starts left of it and is cut on both sides.
inline int HandLeft(int w) { return (kHandsCanvas - w) / 2; }

// The date as the label shows it, in the C runtime's "C" locale, for example
// "Thursday, December 03, 2026"; false when it does not fit.
inline bool DateLabel(const std::tm& t, char* buffer, std::size_t size) {
  return std::strftime(buffer, size, "%A, %B %d, %Y", &t) != 0;
}
