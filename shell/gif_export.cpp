/*
 * Turns a run of equal-sized pictures into a looping GIF in memory with giflib, and reads a GIF
 * back into full pictures. AddFrame keeps only the rectangle of a picture that changed, as colour
 * ids, and counts the pixels drawn in each id; Encode later chooses one shared palette from those
 * counts and writes the frames with their delays. Pictures must come in showing order, since each
 * is stored against the one before. DecodeGif shares no state with the encoder and paints the
 * frames over one another.
 */
#include "shell/gif_export.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace demo {
namespace {

// Squared distance over the three channels; it is only compared, so no root is taken. The largest
// value, 3 * 255 * 255 = 195075, fits an int.
int Distance(Rgb a, Rgb b) {
    const int dr = static_cast<int>((a >> 16) & 0xff) - static_cast<int>((b >> 16) & 0xff);
    const int dg = static_cast<int>((a >> 8) & 0xff) - static_cast<int>((b >> 8) & 0xff);
    const int db = static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff);
    return dr * dr + dg * dg + db * db;
}

// giflib's write callback: UserData is the string handed to EGifOpen, and returning n reports a
// full write.
int WriteToString(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), n);
    return n;
}

struct Reader {
    std::string_view bytes;
    size_t at = 0;
};

// giflib's read callback. Near the end it hands over fewer bytes than asked, which giflib takes as
// a failed read; at never passes the size, so the subtraction cannot wrap.
int ReadFromView(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const size_t k = std::min(static_cast<size_t>(n), r->bytes.size() - r->at);
    std::memcpy(out, r->bytes.data() + r->at, k);
    r->at += k;
    return static_cast<int>(k);
}

// The rows and columns where two pictures of one size differ: [l, r) x [t, b); empty (r == l)
// when they are the same.
Rect Changed(const Pixels& a, const Pixels& b) {
    const size_t w = static_cast<size_t>(a.w);
    int t = 0, bottom = a.h;
    auto same = [&](int y) {
        return std::memcmp(&a.rgb[y * w], &b.rgb[y * w], w * sizeof(Rgb)) == 0;
    };
    while (t < bottom && same(t)) ++t;
    if (t == bottom) return {};
    while (bottom > t && same(bottom - 1)) --bottom;
    // The span starts inside out and each row can only widen it, so a row is scanned no further
    // than the bounds found so far. In a width of 10, a row differing at 4 and 6 gives [4, 7); a
    // next row differing at 2 gives [2, 7).
    int l = a.w, r = 0;
    for (int y = t; y < bottom; ++y) {
        const Rgb* pa = &a.rgb[y * w];
        const Rgb* pb = &b.rgb[y * w];
        int x = 0;
        while (x < l && pa[x] == pb[x]) ++x;
        l = std::min(l, x);
        int e = a.w;
        while (e > r && pa[e - 1] == pb[e - 1]) --e;
        r = std::max(r, e);
    }
    return {l, t, r, bottom};
}

}  // namespace

Rgb NearestColour(const std::vector<Rgb>& palette, Rgb rgb) {
    Rgb best = palette.empty() ? rgb : palette.front();
    // An exact match has distance 0 and so wins; between equally near colours the earlier entry
    // stays, as only a smaller distance replaces it.
    int bestD = Distance(best, rgb);
    for (Rgb c : palette)
        if (const int d = Distance(c, rgb); d < bestD) {
            best = c;
            bestD = d;
        }
    return best;
}

GifAnimation::GifAnimation(std::vector<Rgb> colours) : fixed_(std::move(colours)) {
    // Ids are keyed by the low 24 bits, so these are cut the same way, or Encode would not find
    // them in ids_.
    for (Rgb& c : fixed_) c &= 0xffffff;
}

std::uint16_t GifAnimation::Id(Rgb rgb) {
    if (auto it = ids_.find(rgb); it != ids_.end()) return it->second;
    // More colours than ids: the nearest one known stands in (a picture of the programs
    // has a few dozen).
    if (colourOf_.size() >= kSame) return ids_.at(NearestColour(colourOf_, rgb));
    // The id is the index into both colourOf_ and pixelsOf_, so the two must grow together. It
    // stays below kSame, which marks an unchanged pixel.
    const auto id = static_cast<std::uint16_t>(colourOf_.size());
    ids_.emplace(rgb, id);
    colourOf_.push_back(rgb);
    pixelsOf_.push_back(0);
    return id;
}

void GifAnimation::AddFrame(const Pixels& picture, int ms) {
    ms = std::max(ms, 0);
    Rect r{0, 0, picture.w, picture.h};
    const bool first = frames_.empty();
    if (!first) {
        if (picture.w != last_.w || picture.h != last_.h) return;  // not of this animation
        r = Changed(last_, picture);
        if (r.r == r.l) {
            // Nothing changed, so the last frame is shown for longer instead of an empty one being
            // stored.
            frames_.back().ms += ms;
            return;
        }
    }
    Frame f{r.l, r.t, r.r - r.l, r.b - r.t, {}, ms};
    f.ids.resize(static_cast<size_t>(f.w) * static_cast<size_t>(f.h));
    const size_t w = static_cast<size_t>(picture.w);
    size_t k = 0;
    for (int y = r.t; y < r.b; ++y) {
        const Rgb* now = &picture.rgb[y * w];
        const Rgb* before = first ? nullptr : &last_.rgb[y * w];
        for (int x = r.l; x < r.r; ++x, ++k) {
            // An unchanged pixel inside the rectangle becomes transparent in the file. The first
            // frame has no picture before it and so never holds kSame, which Encode relies on when
            // it gives that frame no transparent entry.
            if (before && before[x] == now[x]) {
                f.ids[k] = kSame;
                continue;
            }
            const std::uint16_t id = Id(now[x] & 0xffffff);
            f.ids[k] = id;
            // Only pixels really drawn count towards a colour's claim on the palette.
            ++pixelsOf_[id];
        }
    }
    if (first) {
        last_ = picture;
    } else {
        // Outside the rectangle the two pictures are equal, so copying its rows makes last_ the
        // whole new picture.
        for (int y = r.t; y < r.b; ++y)
            std::memcpy(&last_.rgb[y * w + r.l], &picture.rgb[y * w + r.l],
                        static_cast<size_t>(f.w) * sizeof(Rgb));
    }
    frames_.push_back(std::move(f));
}

// Sets the last frame's time, replacing whatever AddFrame summed up there.
void GifAnimation::HoldLast(int ms) {
    if (!frames_.empty()) frames_.back().ms = ms;
}

std::vector<int> GifAnimation::DelaysCs(const std::vector<long>& ms) {
    std::vector<int> cs;
    long sum = 0, given = 0;
    for (long m : ms) {
        sum += m;
        // Rounds the running total rather than each delay, so errors do not add up: 33, 33, 33 ms
        // give 3, 4, 3 cs. Each delay is at least 2 cs, and later ones make up for it where they
        // can: 5, 95 ms give 2, 8.
        const int d = static_cast<int>(std::max<long>(2, (sum + 5) / 10 - given));
        cs.push_back(d);
        given += d;
    }
    return cs;
}

std::string GifAnimation::Encode() const {
    if (frames_.empty()) return {};
    // The palette: the program's colours that appear, then the others most used first; one
    // entry stays free for the pixels a frame leaves as they were.
    constexpr size_t kMost = 255;
    std::vector<Rgb> palette;
    for (Rgb c : fixed_)
        if (ids_.contains(c) && std::ranges::find(palette, c) == palette.end() &&
            palette.size() < kMost)
            palette.push_back(c);
    std::vector<std::uint16_t> byUse(colourOf_.size());
    std::iota(byUse.begin(), byUse.end(), 0);
    // Stable, so colours used equally often keep the order they were first seen in.
    std::ranges::stable_sort(byUse, [&](auto a, auto b) { return pixelsOf_[a] > pixelsOf_[b]; });
    for (std::uint16_t id : byUse) {
        if (palette.size() >= kMost) break;
        if (std::ranges::find(palette, colourOf_[id]) == palette.end())
            palette.push_back(colourOf_[id]);
    }
    // Each colour id to its entry: itself where it is there, else the nearest entry.
    std::vector<GifPixelType> index(colourOf_.size());
    for (size_t id = 0; id < colourOf_.size(); ++id) {
        const Rgb c = NearestColour(palette, colourOf_[id]);
        // The search always succeeds, because NearestColour returns a member of the palette, which
        // has an entry whenever any colour id exists.
        index[id] = static_cast<GifPixelType>(std::ranges::find(palette, c) - palette.begin());
    }
    const int transparent = static_cast<int>(palette.size());
    // The colour table's size is a power of two with room for the transparent entry: 3 colours
    // need 4 entries and 2 bits, 4 colours need 5 and so 3 bits, and 255 fill all 256 at 8 bits.
    // Unused entries stay black.
    int bits = 1;
    while ((1 << bits) < transparent + 1) ++bits;
    std::vector<GifColorType> entries(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        entries[i] = {static_cast<GifByteType>(palette[i] >> 16),
                      static_cast<GifByteType>(palette[i] >> 8),
                      static_cast<GifByteType>(palette[i])};

    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToString, &error);
    if (!gif) return {};
    ColorMapObject* map = GifMakeMapObject(1 << bits, entries.data());
    bool ok = map != nullptr;
    // Extensions belong to GIF89a, and the version goes out with the screen descriptor, so it must
    // be set before that.
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, last_.w, last_.h, bits, 0, map) == GIF_OK;
    // Looping for ever: the NETSCAPE2.0 application extension with a count of 0.
    static const GifByteType kLoop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<long> ms;
    for (const Frame& f : frames_) ms.push_back(f.ms);
    const std::vector<int> delays = DelaysCs(ms);
    std::vector<GifPixelType> line;
    for (size_t i = 0; ok && i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame is drawn over the one before
        gcb.UserInputFlag = false;
        gcb.DelayTime = delays[i];
        gcb.TransparentColor = i == 0 ? NO_TRANSPARENT_COLOR : transparent;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        // The control extension applies to the image that follows it, so it goes just before the
        // descriptor. Without a colour map of its own the frame uses the shared one.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext) == GIF_OK &&
             EGifPutImageDesc(gif, f.l, f.t, f.w, f.h, false, nullptr) == GIF_OK;
        line.resize(static_cast<size_t>(f.w));
        for (int y = 0; ok && y < f.h; ++y) {
            const std::uint16_t* ids = &f.ids[static_cast<size_t>(y) * static_cast<size_t>(f.w)];
            for (int x = 0; x < f.w; ++x)
                line[static_cast<size_t>(x)] =
                    ids[x] == kSame ? static_cast<GifPixelType>(transparent) : index[ids[x]];
            ok = EGifPutLine(gif, line.data(), f.w) == GIF_OK;
        }
    }
    if (map) GifFreeMapObject(map);
    // Closing writes the trailer, so the string is complete only now; after any failure the
    // partial bytes are dropped.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok ? out : std::string();
}

std::optional<DecodedGif> DecodeGif(std::string_view bytes) {
    Reader reader{bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromView, &error);
    if (!gif) return std::nullopt;
    // Closes the GIF on every return from here on, also when slurping fails.
    struct Closer {
        GifFileType* g;
        ~Closer() {
            int e = 0;
            DGifCloseFile(g, &e);
        }
    } closer{gif};
    if (DGifSlurp(gif) != GIF_OK || !gif->SColorMap) return std::nullopt;
    DecodedGif d;
    d.w = gif->SWidth;
    d.h = gif->SHeight;
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        d.palette.push_back(MakeRgb(c.Red, c.Green, c.Blue));
    }
    auto loopIn = [&](int count, const ExtensionBlock* blocks) {
        // The name and the count are two consecutive blocks, so they are tested as a pair; a count
        // other than 0 is not reported as looping.
        for (int k = 0; k + 1 < count; ++k)
            if (blocks[k].Function == APPLICATION_EXT_FUNC_CODE && blocks[k].ByteCount == 11 &&
                std::memcmp(blocks[k].Bytes, "NETSCAPE2.0", 11) == 0 &&
                blocks[k + 1].ByteCount == 3 && blocks[k + 1].Bytes[0] == 1 &&
                blocks[k + 1].Bytes[1] == 0 && blocks[k + 1].Bytes[2] == 0)
                return true;
        return false;
    };
    d.loops = loopIn(gif->ExtensionBlockCount, gif->ExtensionBlocks);
    // One canvas for all frames: a pixel a frame skips keeps what earlier frames left there, black
    // at first.
    Pixels screen{d.w, d.h, std::vector<Rgb>(static_cast<size_t>(d.w) * d.h, 0)};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        // giflib attaches extensions read before an image to that image, so the loop block written
        // ahead of the first frame is found here.
        if (i == 0) d.loops = d.loops || loopIn(im.ExtensionBlockCount, im.ExtensionBlocks);
        GraphicsControlBlock gcb{};
        // Stays in force for an image without a control extension; no pixel value matches it, so
        // all of them are drawn.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& desc = im.ImageDesc;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int v = im.RasterBits[y * desc.Width + x];
                const int sx = desc.Left + x, sy = desc.Top + y;
                // Transparent pixels, those beyond the screen and those with no colour in the map
                // leave the canvas as it is.
                if (v == gcb.TransparentColor || sx >= d.w || sy >= d.h || v >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[v];
                screen.rgb[static_cast<size_t>(sy) * d.w + sx] = MakeRgb(c.Red, c.Green, c.Blue);
            }
        d.frames.push_back(screen);
        d.delaysCs.push_back(gcb.DelayTime);
        d.rects.push_back({desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height});
    }
    return d;
}

}  // namespace demo
