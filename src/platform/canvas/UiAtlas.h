#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// Where a picture sits in the atlas: its page and its texture coordinates (u0, v0, u1, v1), v growing upwards as
// screen y does (row 0 of a page is its bottom row).
struct AtlasRegion {
    int page = -1;
    Vec4 uv{0, 0, 0, 0};
    bool valid() const { return page >= 0; }
};

// RGBA pages into which sprites and glyphs are packed on first use, so that a whole canvas draws from one texture.
// Page 0 starts with a white block that plain colour images sample. Packing is by shelves; a picture larger than a
// page gets a page of its own size. The pages are kept on the CPU and uploaded by whoever draws (dirty flags). Once
// a page's pixels are on the GPU its CPU copy can be let go (or never made): pictures added later then wait as
// patches until they are uploaded. A page whose pictures are all grey (glyphs, grey sprites) may be held by the
// drawer in grey and alpha only; once it is, coloured pictures go onto other pages. (Pictures are otherwise placed
// as they come, so that what is drawn together stays on one page.)
class UiAtlas {
public:
    static constexpr int kPageSize = 1024;

    UiAtlas();

    // Copies a w x h RGBA picture (rows bottom to top) into the atlas. `extrude`: repeat the edge pixels into the
    // 1-pixel gutter (sprites, so linear filtering does not bleed); otherwise the gutter stays clear (glyphs).
    // `knownGrey`: the caller knows red = green = blue throughout (glyphs), so the pixels need not be read for it.
    AtlasRegion Add(int w, int h, const uint8_t* rgba, bool extrude, bool knownGrey = false);
    // As Add without extruding, for a picture that comes with its clear gutter around it: `framed` holds
    // (w + 2 * kGutter) x (h + 2 * kGutter) pixels, clear outside the middle w x h. A page without a CPU copy takes
    // it as its patch as it is.
    AtlasRegion AddFramed(int w, int h, std::vector<uint8_t> framed, bool knownGrey);
    static constexpr int kGutter = 1;
    // Whether a picture added now keeps any of its pixels (on a page or in a patch). When it does not (a drawer that
    // draws nothing), pictures can be placed by their size alone, with Reserve.
    bool keepsPictures() const;
    // Places a w x h picture as Add would, without pixels: for when none are kept.
    AtlasRegion Reserve(int w, int h, bool grey);
    // Pictures known by a key (sprites by their content key): added once, found again until the next Reset.
    const AtlasRegion* Find(uint64_t key) const;
    AtlasRegion AddKeyed(uint64_t key, int w, int h, const uint8_t* rgba, bool extrude);

    // Texture coordinates of the middle of the white block.
    Vec2 whiteUv() const { return whiteUv_; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    int pageWidth(int page) const { return pages_[page].width; }
    int pageHeight(int page) const { return pages_[page].height; }
    // Empty once let go.
    const std::vector<uint8_t>& pagePixels(int page) const { return pages_[page].pixels; }
    bool pageResident(int page) const { return !pages_[page].released; }
    // Lets the CPU copy of a page go (its pixels are kept elsewhere, such as on the GPU).
    void ReleasePixels(int page);
    // False: pages made from now on start without a CPU copy (their pictures wait as patches), for a drawer that
    // keeps the pixels itself or draws nothing; no whole page is then ever held on the CPU.
    void SetKeepPixels(bool keep) { keepPixels_ = keep; }
    bool keepsPixels() const { return keepPixels_; }
    // False: a picture added to a page without a CPU copy is placed but its pixels go nowhere, for a drawer that
    // draws nothing (headless runs would otherwise hold every warmed-up picture until the frame's upload).
    void SetKeepPictures(bool keep) { keepPictures_ = keep; }
    struct Patch {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<uint8_t> rgba;  // rows bottom to top, tightly packed
    };
    // Pictures added to a let-go page since the last ClearDirty.
    const std::vector<Patch>& pagePatches(int page) const { return pages_[page].patches; }
    bool pageDirty(int page) const { return pages_[page].dirty; }
    // Every picture on the page so far has red = green = blue.
    bool pageGrey(int page) const { return pages_[page].grey; }
    // The page takes grey pictures only from now on (its drawer holds grey and alpha). False if it is not grey.
    bool KeepGrey(int page);
    bool pageKeptGrey(int page) const { return pages_[page].keptGrey; }
    // The part of the page changed since the last ClearDirty: x0, y0 (inclusive), x1, y1 (exclusive).
    void pageDirtyRect(int page, int& x0, int& y0, int& x1, int& y1) const;
    void ClearDirty(int page);

    // Forgets everything (pages, placements); `generation` moves so that caches of regions know to refill.
    void Reset();
    uint32_t generation() const { return generation_; }
    // Pictures added since the atlas was made, across resets.
    uint64_t additions() const { return additions_; }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct Page {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        std::vector<Shelf> shelves;
        bool dirty = true;
        int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;  // dirty rectangle
        bool dedicated = false;
        bool released = false;
        bool grey = true, keptGrey = false;
        std::vector<Patch> patches;
    };
    bool Place(Page& page, int w, int h, bool grey, int& x, int& y);
    // Finds the place of a w x h picture (with its gutter), making a page for it if none has room.
    AtlasRegion Locate(int w, int h, bool grey, int& x, int& y);
    int NewPage(int w, int h, bool dedicated);
    static void MarkDirty(Page& p, int x0, int y0, int x1, int y1);
    void AddWhite();

    std::vector<Page> pages_;
    std::unordered_map<uint64_t, AtlasRegion> keyed_;
    Vec2 whiteUv_{0, 0};
    uint32_t generation_ = 0;
    uint64_t additions_ = 0;
    bool keepPixels_ = true;
    bool keepPictures_ = true;
};

}  // namespace platform
