// The heap as a complete binary tree: node i is r[i], its children are 2i and 2i + 1. Node
// centres, edges, the temporary cell r[0] and the routes a record takes between them.
#include <cmath>

#include "pellam/pellam_dlg.h"
#include "shell/format.h"

namespace pellam {

using demo::Format;
using demo::Point;

int NodeLevel(int i) {
    // The 0.01 lifts exact powers of two clear of rounding below their own level.
    return static_cast<int>(std::log(i + 0.01) / std::log(2.0)) + 1;
}

std::optional<std::string> TreeSizeRefusal(int n, const demo::Geometry& g) {
    const int depth = NodeLevel(n);
    if (depth * 80 > g.AreaHeight) return std::string("生成的二叉树层数太多，无法显示。");
    // A full bottom level is counted even when the last level is not full.
    const int bottomLimit = g.AreaWidth / 40;
    if ((1 << (depth - 1)) > bottomLimit)
        return Format("生成的二叉树底层结点过多，无法在绘图区中显示(底层结点最多为：%d)!",
                      bottomLimit);
    return std::nullopt;
}

Point NodeCentre(int i, int depth, const demo::Geometry& g) {
    const int level = NodeLevel(i);
    const int place = i - (1 << (level - 1)) + 1;  // from 1 at the left of the level
    return {g.AreaWidth * (2 * place - 1) / (1 << level),
            g.AreaHeight * (2 * level - 1) / (2 * depth)};
}

Point CPellamDlg::TempCell() const {
    const demo::Geometry& g = Geo();
    return {3 * g.AreaWidth / 4, g.AreaHeight / treeDepth};
}

int CPellamDlg::HalfBand() const {
    return Geo().AreaHeight / (2 * treeDepth);
}

Point CPellamDlg::Centre(int i) const {
    // A node's place is the tree's, whatever record stands there now.
    if (i == 0) return TempCell();
    const demo::Record& r = H.r[static_cast<size_t>(i)];
    return {r.x, r.y};
}

void CPellamDlg::ShowInitialTree() {
    const Point t = TempCell();
    DrawRecordCircle(t.x, t.y, demo::kBack, 0, false, demo::kBlack);
    DrawLabel(t.x, t.y - 60, "暂存单元", demo::kBlack);
    DrawLabel(t.x, t.y - 40, "[0]", demo::kBlack);
    for (int i = 1; i <= H.length; ++i) {
        const demo::Record& r = H.r[static_cast<size_t>(i)];
        List().SetItemText(i, 1, Format("%d", r.key));
        List().SetItemText(i, 2, Format("%d", r.otherinfo));
        DrawRecordCircle(r.x, r.y, demo::kInitial, r.key, true, demo::kBlack);
        if (i > 1) DrawTreeEdge(demo::kBlack, i, i / 2);
    }
}

void CPellamDlg::DrawTreeEdge(int penIndex, int i, int p) {
    if (Closing()) return;
    const Point a = Centre(i), b = Centre(p);
    const int dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    // From centre to rim (radius 20) along the edge, so the line stops at both circles.
    const int ox = static_cast<int>(20 * dx / d);
    const int oy = static_cast<int>(20 * dy / d);
    Trace(demo::TraceEvent("edge")
              .Int("pen", penIndex)
              .Int("node", i)
              .Int("parent", p)
              .Int("x0", a.x + ox)
              .Int("y0", a.y + oy)
              .Int("x1", b.x - ox)
              .Int("y1", b.y - oy));
    Scope s;
    DrawLine(a.x + ox, a.y + oy, b.x - ox, b.y - oy, penIndex);
}

void CPellamDlg::RedrawTreeEdges() {
    if (Closing()) return;
    Trace(demo::TraceEvent("edges").Int("upTo", edgeCount));
    Scope s;
    for (int k = 2; k <= edgeCount; ++k) DrawTreeEdge(demo::kBlack, k, k / 2);
}

void CPellamDlg::Route(const char* op, int node, Point from, const std::vector<Point>& via,
                       int brushIndex, int key) {
    if (Closing()) return;
    std::string points;
    for (const Point& p : via) {
        if (!points.empty()) points += ' ';
        points += Format("%d,%d", p.x, p.y);
    }
    // No scope: the legs still show as moves of their own.
    Trace(demo::TraceEvent("route")
              .Str("op", op)
              .Int("node", node)
              .Int("fill", brushIndex)
              .Int("key", key)
              .Int("x0", from.x)
              .Int("y0", from.y)
              .Str("via", points));
    if (via.size() == 1) {
        AnimateRecordMove(from.x, from.y, via[0].x, via[0].y, brushIndex, key, 10, false);
    } else {
        AnimateRecordPath(from.x, from.y, brushIndex, key, via);
    }
}

// The routes keep the moving circle in the free strips between levels and on the centre line
// x = AreaWidth / 2, where no node but the root stands.

void CPellamDlg::MoveNodeToTemp(int i, int brushIndex) {
    const Point n = Centre(i), t = Centre(0);
    const int m = Geo().AreaWidth / 2, h = HalfBand();
    const int key = WorkCopy.r[static_cast<size_t>(i)].key;
    if (i == 3) {
        Route("MoveNodeToTemp", i, n, {t}, brushIndex, key);  // straight below the cell
    } else if (i < 3) {
        Route("MoveNodeToTemp", i, n, {{n.x, t.y}, t}, brushIndex, key);
    } else {
        Route("MoveNodeToTemp", i, n, {{n.x, n.y - h}, {m, n.y - h}, {m, t.y}, t}, brushIndex, key);
    }
    RedrawTreeEdges();
}

void CPellamDlg::MoveTempToNode(int i, int brushIndex) {
    const Point n = Centre(i), t = Centre(0);
    const int m = Geo().AreaWidth / 2, h = HalfBand();
    const int key = WorkCopy.r[0].key;
    if (i == 3) {
        Route("MoveTempToNode", i, t, {n}, brushIndex, key);
    } else if (i < 3) {
        Route("MoveTempToNode", i, t, {{n.x, t.y}, n}, brushIndex, key);
    } else {
        Route("MoveTempToNode", i, t, {{m, t.y}, {m, n.y - h}, {n.x, n.y - h}, n}, brushIndex, key);
    }
    RedrawTreeEdges();
}

void CPellamDlg::MoveNodeToParent(int j, int brushIndex) {
    Route("MoveNodeToParent", j, Centre(j), {Centre(j / 2)}, brushIndex,
          WorkCopy.r[static_cast<size_t>(j)].key);
    // Only the edge the circle ran along needs repair.
    DrawTreeEdge(demo::kBlack, j, j / 2);
}

void CPellamDlg::MoveNodeToRoot(int i, int brushIndex) {
    const int key = WorkCopy.r[static_cast<size_t>(i)].key;
    if (i <= 3) {
        Route("MoveNodeToRoot", i, Centre(i), {Centre(1)}, brushIndex, key);
        DrawTreeEdge(demo::kBlack, i, 1);
    } else {
        const Point n = Centre(i);
        const int m = Geo().AreaWidth / 2, h = HalfBand();
        Route("MoveNodeToRoot", i, n, {{n.x, n.y - h}, {m, n.y - h}, Centre(1)}, brushIndex, key);
    }
    RedrawTreeEdges();
}

}  // namespace pellam
