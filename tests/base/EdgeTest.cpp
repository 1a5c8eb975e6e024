// The edge mapping over the four screen edges: which axis runs along the dock, which way is
// away from the edge, and rectangles read and built along and across the dock.
#include "base/Edge.h"

#include <gtest/gtest.h>

namespace {

struct EdgeCase {
  int side;
  bool horizontal, farEdge;
  LONG onEdge;       // of the rectangle below
  POINT toward;      // a shift of 5 toward the screen edge
  RectF shifted;     // the rectangle below moved 5 toward the screen edge
};

constexpr RECT kRect{10, 20, 110, 60};  // 100 along x, 40 along y
const RectF kRectF{10, 20, 110, 60};

const EdgeCase kEdges[] = {
    {SideTop, true, false, 20, {0, -5}, {10, 15, 110, 55}},
    {SideBottom, true, true, 60, {0, 5}, {10, 25, 110, 65}},
    {SideLeft, false, false, 10, {-5, 0}, {5, 20, 105, 60}},
    {SideRight, false, true, 110, {5, 0}, {15, 20, 115, 60}},
};

TEST(Edge, MapsEveryEdgeOntoTheDocksAxis) {
  for (const EdgeCase& c : kEdges) {
    SCOPED_TRACE(c.side);
    const Edge edge(c.side);
    EXPECT_EQ(edge.Horizontal(), c.horizontal);
    EXPECT_EQ(edge.Far(), c.farEdge);
    EXPECT_EQ(edge.Away(), c.farEdge ? -1 : 1);
    EXPECT_EQ(edge.OnEdge(kRect), c.onEdge);
    EXPECT_EQ(edge.AlongLength(kRect), c.horizontal ? 100 : 40);
    EXPECT_EQ(edge.AcrossLength(kRect), c.horizontal ? 40 : 100);
    // Read along and across, then built again: the same rectangle.
    const RECT again = edge.Make<RECT>(edge.AlongStart(kRect), edge.AlongEnd(kRect), edge.AcrossStart(kRect),
                                       edge.AcrossEnd(kRect));
    EXPECT_TRUE(EqualRect(&again, &kRect));
    const POINT p = edge.Point(7, 3);
    EXPECT_EQ(c.horizontal ? p.x : p.y, 7);
    EXPECT_EQ(c.horizontal ? p.y : p.x, 3);
    const POINT toward = edge.Toward(5);
    EXPECT_EQ(toward.x, c.toward.x);
    EXPECT_EQ(toward.y, c.toward.y);
    EXPECT_EQ(edge.ShiftedToward(kRectF, 5), c.shifted);
    EXPECT_EQ(edge.ShiftedToward(edge.ShiftedToward(kRectF, 5), -5), kRectF);
    // Moving the edge-facing side away from the edge shrinks the rectangle across the dock.
    RECT r = kRect;
    edge.OnEdgeRef(r) += edge.Away() * 4;
    EXPECT_EQ(edge.AcrossLength(r), edge.AcrossLength(kRect) - 4);
  }
}

}  // namespace
