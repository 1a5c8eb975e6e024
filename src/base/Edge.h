// The one mapping between the screen edge the dock sits on and screen coordinates: which axis
// runs along the dock, which way is away from the edge, and how a rectangle is read and built
// in along / across terms. Layout, frame, placement and items compute along the dock's axis
// and turn the result here, so the four edges share one code path.
#pragma once

#include "base/Geometry.h"

#include <windows.h>

enum Side : int { SideTop = 0, SideBottom = 1, SideLeft = 2, SideRight = 3 };

inline bool IsValidSide(int side) { return side >= SideTop && side <= SideRight; }

class Edge {
public:
  // Any value outside the four sides is read as the right edge, as the stored setting always was.
  constexpr explicit Edge(int side) : side_(side) {}

  constexpr int Side() const { return side_; }
  // The dock runs along x (top and bottom edges) or along y (left and right edges).
  constexpr bool Horizontal() const { return side_ == SideTop || side_ == SideBottom; }
  // The screen edge lies at the high end of the across axis (bottom, right): away from it is
  // toward smaller coordinates.
  constexpr bool Far() const { return side_ != SideTop && side_ != SideLeft; }
  // +1 when away from the edge is toward larger coordinates (top, left), -1 otherwise.
  constexpr int Away() const { return Far() ? -1 : 1; }

  // Reading a rectangle (RECT or RectF) along and across the dock.
  template <class R> auto AlongStart(const R& r) const { return Horizontal() ? r.left : r.top; }
  template <class R> auto AlongEnd(const R& r) const { return Horizontal() ? r.right : r.bottom; }
  template <class R> auto AcrossStart(const R& r) const { return Horizontal() ? r.top : r.left; }
  template <class R> auto AcrossEnd(const R& r) const { return Horizontal() ? r.bottom : r.right; }
  template <class R> auto AlongLength(const R& r) const { return AlongEnd(r) - AlongStart(r); }
  template <class R> auto AcrossLength(const R& r) const { return AcrossEnd(r) - AcrossStart(r); }
  // The side of the rectangle that faces the screen edge (r.top on a top dock, r.right on a
  // right dock), and the same member for writing.
  template <class R> auto OnEdge(const R& r) const { return Member(r); }
  template <class R> auto& OnEdgeRef(R& r) const { return Member(r); }

  // Builds a rectangle from its extent along and across the dock.
  template <class R, class T> R Make(T alongStart, T alongEnd, T acrossStart, T acrossEnd) const {
    return Horizontal() ? R{alongStart, acrossStart, alongEnd, acrossEnd} : R{acrossStart, alongStart, acrossEnd, alongEnd};
  }
  // A point from along and across coordinates.
  POINT Point(LONG along, LONG across) const { return Horizontal() ? POINT{along, across} : POINT{across, along}; }
  // A shift by `distance` pixels toward the screen edge (negative: away from it).
  POINT Toward(LONG distance) const {
    switch (side_) {
      case SideTop: return POINT{0, -distance};
      case SideBottom: return POINT{0, distance};
      case SideLeft: return POINT{-distance, 0};
      default: return POINT{distance, 0};
    }
  }

  // The rectangle moved by `distance` pixels toward the screen edge (negative: away from it).
  RectF ShiftedToward(const RectF& r, float distance) const {
    const float d = Far() ? distance : -distance;
    return Horizontal() ? RectF{r.left, r.top + d, r.right, r.bottom + d} : RectF{r.left + d, r.top, r.right + d, r.bottom};
  }
  // The rectangle moved by `distance` pixels along the dock (toward larger coordinates).
  RectF ShiftedAlong(const RectF& r, float distance) const {
    return Horizontal() ? RectF{r.left + distance, r.top, r.right + distance, r.bottom}
                        : RectF{r.left, r.top + distance, r.right, r.bottom + distance};
  }

private:
  // R may be const: the reference then is too.
  template <class R> auto& Member(R& r) const {
    switch (side_) {
      case SideTop: return r.top;
      case SideBottom: return r.bottom;
      case SideLeft: return r.left;
      default: return r.right;
    }
  }
  int side_;
};
