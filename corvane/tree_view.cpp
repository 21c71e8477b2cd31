// The loser-tree view: internal nodes ls as circles, leaves b as boxes, the edges between
// them, the small files' lists under the leaves, and a record travelling over the tree. Only
// the canvas remembers the picture, so a moving record is repaired after by drawing the whole
// tree again.
#include <cmath>
#include <optional>

#include "corvane/corvane_dlg.h"
#include "shell/format.h"

namespace corvane {

using demo::Format;
using demo::Point;

namespace {

// The width of `text` in the label face of cell height h.
int LabelWidth(CCorvaneDlg& d, const std::string& text, int h) {
    return d.TextWidth(text, {d.LabelFont().face, h});
}

// The largest cell height up to R at which `text` fits in `room` pixels.
int FittingHeight(CCorvaneDlg& d, const std::string& text, int room) {
    int h = R;
    while (h > 1 && LabelWidth(d, text, h) > room) --h;
    return h;
}

// The left edge of the tree's room: list 1001 ends at 110, and a text keeps a pixel or two
// away from it.
constexpr int kTreeLeft = 112;

// A text of the tree centred on x in `room` pixels, its cell's top at y: the label face
// where it fits, a smaller one centred on the same line where it does not.
void DrawFitted(CCorvaneDlg& d, int x, int y, const std::string& text, int room) {
    const int h = FittingHeight(d, text, room);
    if (h == R) {
        d.DrawLabel(x, y, text, kBlack);
        return;
    }
    d.DrawText(x, y + (R - h) / 2, text, kBlack,
               {{d.LabelFont().face, h}, demo::TextAlign::Centre, std::nullopt});
}

}  // namespace

TreeLayout ComputeTreeLayout(int k, int areaWidth, int areaHeight, int fontH) {
    TreeLayout t;
    if (k < 1 || k > kMaxFiles) return t;
    t.H = static_cast<int>(std::log(2.0 * k - 1) / std::log(2.0)) + 1;
    const int bottom = 1 << (t.H - 1);
    t.dx = static_cast<int>((areaWidth - 110) / static_cast<double>(bottom + 1));
    t.dy = (areaHeight - (k + 2) * fontH) / (t.H + 2);
    // A level step below one pixel would put children on their parents' line, where the edge
    // from a parent to a leaf has no slope to follow.
    if (t.dx < 60 || t.dy < 1) return t;
    const auto at = [&t](int n) -> Point& { return t.pos[static_cast<size_t>(n)]; };
    for (int c = 1; c <= bottom; ++c) at(bottom - 1 + c) = {65 + c * t.dx, (t.H + 1) * t.dy};
    for (int p = t.H - 1; p >= 1; --p)
        for (int s = 1 << (p - 1); s < 1 << p; ++s)
            at(s) = {(at(2 * s).x + at(2 * s + 1).x) / 2, at(2 * s).y - t.dy};
    at(0) = {at(1).x, at(1).y - t.dy};
    // The extra leaf is placed last: a parent whose child slot is 2k was centred over the
    // slot's place in the bottom row.
    at(2 * k) = {areaWidth - 2 * R, at(0).y};
    t.fits = true;
    return t;
}

bool CCorvaneDlg::LayoutTree(int k) {
    if (Halted()) return false;
    const TreeLayout t = ComputeTreeLayout(k, Geo().AreaWidth, Geo().AreaHeight, FontH);
    demo::TraceEvent ev("layout");
    ev.Int("k", k).Bool("fits", t.fits).Int("H", t.H).Int("dx", t.dx).Int("dy", t.dy);
    if (t.fits) {
        std::string pos;
        const int last = std::max((1 << t.H) - 1, 2 * k);
        for (int n = 0; n <= last; ++n) {
            const Point p = t.pos[static_cast<size_t>(n)];
            pos += Format("%s%d:%d,%d", n ? " " : "", n, p.x, p.y);
        }
        ev.Str("pos", pos);
    }
    Trace(std::move(ev));
    if (!t.fits) return false;
    NodePos = t.pos;
    treeK = k;
    return true;
}

demo::Rect CCorvaneDlg::FileListRect(int i) const {
    const Point leaf = Node(treeK + i);
    const int x = leaf.x - 32, y = leaf.y + 2 * R;
    return {x, y, x + 65, y + (N + 2) * FontH};
}

void CCorvaneDlg::PlaceFileList(int i) {
    if (Halted()) return;
    const int id = kListIds[i];
    const demo::Rect r = FileListRect(i);
    ShowControl(id, false);
    Trace(demo::TraceEvent("place")
              .Int("list", id)
              .Int("x", r.l)
              .Int("y", r.t)
              .Int("w", r.r - r.l)
              .Int("h", r.b - r.t));
    MoveControl(id, r.l, r.t, r.r - r.l, r.b - r.t);
    SetColumns(id, {{"", 30}, {"", 30}});
}

std::string CCorvaneDlg::LeafText(int i) const {
    const Record& r = b[static_cast<size_t>(i)];
    if (r.key == EMPTY_KEY) return {};
    if (r.key == MAXKEY) return "MAX";
    if (r.key == MINKEY) return "MIN";
    return Format("%d,%d", r.key, r.otherinfo);
}

void CCorvaneDlg::DrawNode(int i, int fill) {
    if (Halted()) return;
    const int value = ls[static_cast<size_t>(i)];
    const std::string text = value == EMPTY_KEY ? "" : Format("%d", value);
    Trace(demo::TraceEvent("node").Int("i", i).Int("fill", fill).Str("value", text));
    Scope s;
    const Point p = Node(i);
    DrawCircle(p.x, p.y, R, fill, kBlack);
    // The name left of the circle; where list 1001 comes too close for it, in the room
    // between the two.
    const std::string name = Format("ls[%d]", i);
    const int right = p.x - R - 2;
    if (p.x - 2 * R - LabelWidth(*this, name, R) / 2 >= kTreeLeft) {
        DrawLabel(p.x - 2 * R, p.y - R / 2, name, kBlack);
    } else {
        DrawFitted(*this, (kTreeLeft + right) / 2, p.y - R / 2, name, right - kTreeLeft);
    }
    if (!text.empty()) DrawFitted(*this, p.x, p.y - R / 2, text, 2 * R - 4);
}

void CCorvaneDlg::DrawLeaf(int i, int fill) {
    if (Halted()) return;
    const std::string text = LeafText(i);
    Trace(demo::TraceEvent("leaf").Int("i", i).Int("fill", fill).Str("value", text));
    Scope s;
    const Point p = Node(i == treeK ? 2 * treeK : treeK + i);
    DrawRectangle(p.x - R, p.y - R, p.x + R, p.y, kBlack, fill);
    // The name under the box, the value inside it, each in a smaller face where it would
    // reach past list 1001's edge or the box's sides.
    DrawFitted(*this, p.x, p.y, Format("b[%d]", i), 2 * (p.x - kTreeLeft));
    if (!text.empty()) DrawFitted(*this, p.x, p.y - R, text, 2 * R - 4);
}

std::vector<std::array<int, 4>> CCorvaneDlg::EdgeLines(int i) const {
    if (i == 0) {
        const Point top = Node(0), below = Node(1);
        return {{top.x, top.y + R, below.x, below.y - R}};
    }
    const int kk = treeK;
    const Point P = Node(i), L = Node(2 * i), Q = Node(2 * i + 1);
    const int ddx = L.x - P.x, ddy = L.y - P.y;
    const double d = std::sqrt(static_cast<double>(ddx) * ddx + static_cast<double>(ddy) * ddy);
    const int ox = static_cast<int>(R * ddx / d), oy = static_cast<int>(R * ddy / d);
    std::vector<std::array<int, 4>> lines;
    if (2 * i < kk) {
        lines.push_back({P.x + ox, P.y + oy, L.x - ox, L.y - oy});
    } else {
        const int c = R * ddx / ddy;
        lines.push_back({P.x + ox, P.y + oy, L.x - c, L.y - R});
    }
    if (2 * i + 1 < kk) {
        lines.push_back({P.x - ox, P.y + oy, Q.x + ox, Q.y - oy});
    } else {
        const int c = R * ddx / ddy;
        lines.push_back({P.x - ox, P.y + oy, Q.x + c, Q.y - R});
    }
    return lines;
}

void CCorvaneDlg::DrawEdges(int i) {
    for (const auto& l : EdgeLines(i)) DrawLine(l[0], l[1], l[2], l[3]);
}

void CCorvaneDlg::DrawLine(int x0, int y0, int x1, int y1) {
    DemoShell::DrawLine(x0, y0, x1, y1, kBlack);
}

void CCorvaneDlg::DrawTree() {
    if (Halted()) return;
    std::string nodes, leaves, edges;
    for (int i = 0; i < treeK; ++i) {
        const int v = ls[static_cast<size_t>(i)];
        nodes += Format("%s%s", i ? " " : "", v == EMPTY_KEY ? "-" : Format("%d", v).c_str());
    }
    for (int i = 0; i <= treeK; ++i) {
        const std::string t = LeafText(i);
        leaves += Format("%s%s", i ? " " : "", t.empty() ? "-" : t.c_str());
    }
    for (int i = 0; i < treeK; ++i)
        for (const auto& l : EdgeLines(i))
            edges += Format("%s%d,%d-%d,%d", edges.empty() ? "" : " ", l[0], l[1], l[2], l[3]);
    Trace(demo::TraceEvent("tree")
              .Int("k", treeK)
              .Str("ls", nodes)
              .Str("b", leaves)
              .Str("edges", edges));
    Scope s;
    PaintTree();
}

void CCorvaneDlg::PaintTree() {
    for (int i = 0; i < treeK; ++i) {
        DrawNode(i, kNodeFill);
        DrawLeaf(i, kLeafFill);
        DrawEdges(i);
    }
    DrawLeaf(treeK, kLeafFill);
}

void CCorvaneDlg::MoveFrameOverTree(int x, int y, int key, int otherinfo) {
    Scope s;
    DrawMovingRecord(x, y, key, otherinfo, kMovingFill, kBlack);
    FrameDelay();
    DrawMovingRecord(x, y, key, otherinfo, kFace, kFace);
    PaintTree();
}

void CCorvaneDlg::MoveRecordOverTree(int x0, int y0, int x1, int y1, int key, int otherinfo) {
    if (Halted()) return;
    Trace(MoveEvent("MoveRecordOverTree", x0, y0, x1, y1, key, otherinfo));
    Scope s;
    int x = x0, y = y0;
    for (int step = 1; step <= 10; ++step) {
        MoveFrameOverTree(x, y, key, otherinfo);
        x = x0 + (x1 - x0) * step / 10;
        y = y0 + (y1 - y0) * step / 10;
    }
    // The end point itself was never drawn; it is erased all the same, and the tree repaired.
    DrawMovingRecord(x1, y1, key, otherinfo, kFace, kFace);
    PaintTree();
}

}  // namespace corvane
