/*
 * Packs pictures onto shared pages and records which part of each page still has to be uploaded.
 * An accepted picture goes through Locate, which tries the pages in order with Place and makes a
 * new page when none has room. Its pixels then land in the page's CPU copy, in a patch, or
 * nowhere, and MarkDirty widens the page's dirty box. A drawer reads pixels, patches and box
 * before calling ClearDirty, which drops the patches. A Page reference must be taken after Locate,
 * since a new page can move the vector.
 */
#include "platform/canvas/UiAtlas.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Alpha is not compared, so a clear or half-transparent grey picture still counts as grey.
bool IsGrey(int w, int h, const uint8_t* rgba) {
    for (size_t i = 0, n = static_cast<size_t>(w) * h * 4; i < n; i += 4)
        if (rgba[i] != rgba[i + 1] || rgba[i] != rgba[i + 2]) return false;
    return true;
}
}  // namespace

UiAtlas::UiAtlas() { AddWhite(); }

// Must run while there are no pages, so that the block lands in the corner of page 0.
void UiAtlas::AddWhite() {
    constexpr int kWhite = 4;
    std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
    AtlasRegion r = Add(kWhite, kWhite, white.data(), true);
    // The block spans 1/1024 to 5/1024 each way, so the middle is 3/1024, two whole white pixels
    // from the gutter.
    whiteUv_ = {(r.uv.x + r.uv.z) * 0.5f, (r.uv.y + r.uv.w) * 0.5f};
}

void UiAtlas::MarkDirty(Page& p, int x0, int y0, int x1, int y1) {
    // A clean page holds a zero box, and joining with that would stretch the new one to the page's
    // corner.
    if (!p.dirty) {
        p.dirty = true;
        p.dx0 = x0;
        p.dy0 = y0;
        p.dx1 = x1;
        p.dy1 = y1;
        return;
    }
    // One box covers all changes: small pictures in opposite corners make nearly the whole page
    // dirty.
    p.dx0 = std::min(p.dx0, x0);
    p.dy0 = std::min(p.dy0, y0);
    p.dx1 = std::max(p.dx1, x1);
    p.dy1 = std::max(p.dy1, y1);
}

void UiAtlas::pageDirtyRect(int page, int& x0, int& y0, int& x1, int& y1) const {
    const Page& p = pages_[page];
    x0 = p.dx0;
    y0 = p.dy0;
    x1 = p.dx1;
    y1 = p.dy1;
}

void UiAtlas::ClearDirty(int page) {
    Page& p = pages_[page];
    // On a page without a CPU copy the patches are the atlas's only pixels, so they must be
    // uploaded before this.
    p.patches.clear();
    p.dirty = false;
    p.dx0 = p.dy0 = p.dx1 = p.dy1 = 0;
}

bool UiAtlas::KeepGrey(int page) {
    Page& p = pages_[page];
    // Once set, Place turns coloured pictures away, so the page's grey flag cannot drop
    // afterwards.
    p.keptGrey = p.grey;
    return p.keptGrey;
}

void UiAtlas::ReleasePixels(int page) {
    Page& p = pages_[page];
    p.released = true;
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(p.pixels);
}

const AtlasRegion* UiAtlas::Find(uint64_t key) const {
    auto it = keyed_.find(key);
    // The pointer survives later additions to the map but not Reset.
    return it == keyed_.end() ? nullptr : &it->second;
}

AtlasRegion UiAtlas::AddKeyed(uint64_t key, int w, int h, const uint8_t* rgba, bool extrude) {
    AtlasRegion r = Add(w, h, rgba, extrude);
    // A refused picture is stored too: Find then returns a region whose valid() is false. Adding a
    // key again places a second copy and points the key at it.
    keyed_[key] = r;
    return r;
}

void UiAtlas::Reset() {
    pages_.clear();
    keyed_.clear();
    // The keep settings and the additions count carry over; only pages, keys and the white block
    // are redone.
    ++generation_;
    AddWhite();
}

int UiAtlas::NewPage(int w, int h, bool dedicated) {
    Page p;
    p.width = w;
    p.height = h;
    if (keepPixels_) p.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    else p.released = true;
    p.dedicated = dedicated;
    // A page is born dirty, so with the whole page as its box the first upload covers it all,
    // including parts no picture has touched.
    p.dx1 = w;
    p.dy1 = h;
    pages_.push_back(std::move(p));
    return static_cast<int>(pages_.size() - 1);
}

bool UiAtlas::Place(Page& page, int w, int h, bool grey, int& x, int& y) {
    // A dedicated page was sized for one picture and takes no other.
    if (page.dedicated || (page.keptGrey && !grey)) return false;
    // Best shelf: the lowest one tall enough with room left, not much taller than needed.
    Shelf* best = nullptr;
    for (Shelf& s : page.shelves) {
        // For h = 20 shelves of 20 to 32 pixels qualify (20 + 10 + 2); a taller one would waste
        // too much height above the picture.
        if (s.height >= h && s.height <= h + h / 2 + 2 && page.width - s.x >= w) {
            if (!best || s.height < best->height) best = &s;
        }
    }
    if (!best) {
        // Shelves are stacked upwards and never removed, so the last one marks the used height.
        int top = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
        if (top + h > page.height || w > page.width) return false;
        page.shelves.push_back({top, h, 0});
        // Taken after the push, which may move the shelves.
        best = &page.shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

// Pages made before the settings were turned off may still have CPU copies, hence the look at each
// page.
bool UiAtlas::keepsPictures() const {
    if (keepPictures_ || keepPixels_) return true;
    for (const Page& p : pages_)
        if (!p.released) return true;
    return false;
}

AtlasRegion UiAtlas::Locate(int w, int h, bool grey, int& x, int& y) {
    ++additions_;
    const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
    int page = -1;
    for (int i = 0; i < pageCount() && page < 0; ++i)
        if (Place(pages_[i], pw, ph, grey, x, y)) page = i;
    if (page < 0) {
        // The gutter counts: a side of 1022 fills a shared page exactly (1024), while 1023 needs
        // 1025 and gets its own page.
        if (pw > kPageSize || ph > kPageSize) {
            page = NewPage(pw, ph, true);
            x = y = 0;
        } else {
            page = NewPage(kPageSize, kPageSize, false);
            // Cannot fail: the page is empty and both sides were just checked against its size.
            Place(pages_[page], pw, ph, grey, x, y);
        }
    }
    Page& p = pages_[page];
    // One coloured picture ends the page's greyness until Reset.
    p.grey = p.grey && grey;
    const float iw = 1.0f / static_cast<float>(p.width), ih = 1.0f / static_cast<float>(p.height);
    AtlasRegion r;
    r.page = page;
    // The gutter is left out: a picture 10 wide at x = 0 on a 1024 page runs from 1/1024 to
    // 11/1024.
    r.uv = {(x + kGutter) * iw, (y + kGutter) * ih, (x + kGutter + w) * iw, (y + kGutter + h) * ih};
    return r;
}

AtlasRegion UiAtlas::Reserve(int w, int h, bool grey) {
    if (w <= 0 || h <= 0) return {};
    if (keepsPictures()) {
        // Someone keeps pixels after all: the picture is placed clear rather than with what was there before.
        const std::vector<uint8_t> clear(static_cast<size_t>(w) * h * 4, 0);
        return Add(w, h, clear.data(), false, grey);
    }
    int x = 0, y = 0;
    AtlasRegion r = Locate(w, h, grey, x, y);
    // The box is marked even without pixels, so the page still shows up as changed.
    MarkDirty(pages_[r.page], x, y, x + w + 2 * kGutter, y + h + 2 * kGutter);
    return r;
}

AtlasRegion UiAtlas::AddFramed(int w, int h, std::vector<uint8_t> framed, bool knownGrey) {
    const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
    // The buffer must match the framed size exactly; otherwise nothing is placed and the region is
    // invalid.
    if (w <= 0 || h <= 0 || framed.size() != static_cast<size_t>(pw) * ph * 4) return {};
    const bool grey = knownGrey || IsGrey(pw, ph, framed.data());
    int x = 0, y = 0;
    const AtlasRegion r = Locate(w, h, grey, x, y);
    Page& p = pages_[r.page];
    MarkDirty(p, x, y, x + pw, y + ph);
    if (p.released) {
        if (!keepPictures_) return r;
        Patch& patch = p.patches.emplace_back();
        patch.x = x;
        patch.y = y;
        patch.width = pw;
        patch.height = ph;
        // Moved, not copied, which is why the buffer is taken by value.
        patch.rgba = std::move(framed);
        return r;
    }
    // Copies the middle only, rows 1 to h; the page's own gutter is already clear from when it was
    // made.
    for (int row = kGutter; row < h + kGutter; ++row)
        std::memcpy(&p.pixels[(static_cast<size_t>(y + row) * p.width + x + kGutter) * 4],
                    &framed[(static_cast<size_t>(row) * pw + kGutter) * 4], static_cast<size_t>(w) * 4);
    return r;
}

AtlasRegion UiAtlas::Add(int w, int h, const uint8_t* rgba, bool extrude, bool knownGrey) {
    if (w <= 0 || h <= 0 || !rgba) return {};
    const int pw = w + 2 * kGutter, ph = h + 2 * kGutter;
    const bool grey = knownGrey || IsGrey(w, h, rgba);
    int x = 0, y = 0;
    const AtlasRegion r = Locate(w, h, grey, x, y);
    Page& p = pages_[r.page];
    if (p.released && !keepPictures_) {
        MarkDirty(p, x, y, x + pw, y + ph);
        return r;
    }
    // Into the page, or into a patch of the picture with its gutter when the page's pixels are let go.
    uint8_t* dst = nullptr;
    int stride = p.width, ox = x, oy = y;
    if (p.released) {
        // The picture with its gutter, written once (a cleared patch would be written twice).
        Patch& patch = p.patches.emplace_back();
        patch.x = x;
        patch.y = y;
        patch.width = pw;
        patch.height = ph;
        std::vector<uint8_t>& out = patch.rgba;
        out.reserve(static_cast<size_t>(pw) * ph * 4);
        const uint8_t clear[4] = {0, 0, 0, 0};
        // The clear bottom gutter row; the matching top row follows the picture rows.
        out.insert(out.end(), static_cast<size_t>(pw) * 4, 0);
        for (int row = 0; row < h; ++row) {
            out.insert(out.end(), clear, clear + 4);
            out.insert(out.end(), rgba + static_cast<size_t>(row) * w * 4, rgba + static_cast<size_t>(row + 1) * w * 4);
            out.insert(out.end(), clear, clear + 4);
        }
        out.insert(out.end(), static_cast<size_t>(pw) * 4, 0);
        dst = out.data();
        stride = pw;
        // The patch is a small page of its own, so writes into it start at its corner and step by
        // its width.
        ox = oy = 0;
    } else {
        dst = p.pixels.data();
    }
    // Copies one pixel; dx and dy count from the gutter's corner, sx and sy from the picture's.
    auto put = [&](int dx, int dy, int sx, int sy) {
        std::memcpy(&dst[(static_cast<size_t>(oy + dy) * stride + (ox + dx)) * 4],
                    &rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4);
    };
    // A patch got its picture rows while it was being built.
    if (!p.released)
        for (int row = 0; row < h; ++row)
            std::memcpy(&dst[(static_cast<size_t>(oy + kGutter + row) * stride + ox + kGutter) * 4],
                        &rgba[static_cast<size_t>(row) * w * 4], static_cast<size_t>(w) * 4);
    if (extrude) {
        // Running from -1 to h with the row clamped also fills the four corners of the gutter, so
        // the loop below needs only the picture's columns.
        for (int row = -1; row <= h; ++row) {
            int sy = std::clamp(row, 0, h - 1);
            put(0, row + kGutter, 0, sy);
            put(w + kGutter, row + kGutter, w - 1, sy);
        }
        for (int col = 0; col < w; ++col) {
            put(col + kGutter, 0, col, 0);
            put(col + kGutter, h + kGutter, col, h - 1);
        }
    }
    MarkDirty(p, x, y, x + pw, y + ph);
    return r;
}

}  // namespace platform
