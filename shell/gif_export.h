// A run's pictures as an animated GIF, through giflib: one palette for the whole file, each
// frame only the rectangle that changed since the one before, delays in 1/100 s, looping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/platform.h"

namespace demo {

// The pictures of an animation, all of one size, kept as they come (only what changed) and
// encoded at the end, when every colour they use is known.
class GifAnimation {
  public:
    // `colours`: the program's own colours, which the palette holds exactly whenever they
    // appear; the rest of the palette goes to the other colours by how much they are used.
    explicit GifAnimation(std::vector<Rgb> colours);

    // A picture shown for `ms` milliseconds. The first one sets the size; one that changes
    // nothing lengthens the frame before it.
    void AddFrame(const Pixels& picture, int ms);
    // The last frame is shown `ms`, whatever it was given.
    void HoldLast(int ms);
    // Frames so far, and the picture the last one shows.
    size_t Frames() const { return frames_.size(); }
    const Pixels& Last() const { return last_; }

    // The file's bytes; empty when there is no frame or giflib fails.
    std::string Encode() const;

    // Delays in 1/100 s from frame times in milliseconds: each the time since the animation
    // began, rounded, less what the frames before took, and never under 2/100 s.
    static std::vector<int> DelaysCs(const std::vector<long>& ms);

  private:
    struct Frame {
        int l = 0, t = 0, w = 0, h = 0;
        std::vector<std::uint16_t> ids;  // colour ids; kSame where the pixel did not change
        long ms = 0;
    };
    static constexpr std::uint16_t kSame = 0xffff;
    std::uint16_t Id(Rgb rgb);

    std::vector<Rgb> fixed_;
    std::vector<Frame> frames_;
    Pixels last_;
    std::unordered_map<Rgb, std::uint16_t> ids_;
    std::vector<Rgb> colourOf_;   // by id
    std::vector<long> pixelsOf_;  // by id: how many frame pixels have it
};

// A GIF decoded with giflib, every frame as the whole picture a viewer shows then.
struct DecodedGif {
    int w = 0, h = 0;
    std::vector<Pixels> frames;
    std::vector<int> delaysCs;
    std::vector<Rgb> palette;  // the global one
    bool loops = false;        // a NETSCAPE2.0 extension asking to loop for ever
    std::vector<Rect> rects;   // each frame's own rectangle
};
std::optional<DecodedGif> DecodeGif(std::string_view bytes);

// The colour of `palette` nearest to `rgb` (by the sum of squared differences).
Rgb NearestColour(const std::vector<Rgb>& palette, Rgb rgb);

}  // namespace demo
