#pragma once
#include <span>
#include <vector>

#include "platform/canvas/Font.h"

namespace platform {

class Sprite;
class UiAtlas;

// The pictures a scene's warm-up asks for, in the order it asks: their pixels are made on several threads where
// there are any (each glyph's pictures by one thread with its own FreeType, each sprite shape by one), then put into
// the atlas on the calling thread in the order asked, so that the atlas comes out exactly as made one by one.
class PictureBake {
public:
    void AddSprite(Sprite* sprite);
    void AddGlyph(Font& font, int glyph, float pixelSize, float outlineEm);
    size_t size() const { return entries_.size(); }

    // In which order the threads take the jobs: only the time each picture is ready depends on it, never the atlas.
    enum class JobOrder { AsAsked, Reversed };
    // Makes and places everything asked for, and forgets it. `threads`: how many make pixels at once, the calling
    // one among them (1: all on the calling thread). Returns where each picture asked for is, in the order asked
    // (an invalid region for a sprite without pixels or a glyph without ink).
    std::vector<AtlasRegion> Run(UiAtlas& atlas, int threads, JobOrder order = JobOrder::AsAsked);

    // The threads a warm-up bakes with here: none besides the caller's where there are no threads (the browser) or
    // one core.
    static int DefaultThreads();

private:
    struct Entry {
        Sprite* sprite = nullptr;
        Font* font = nullptr;
        Font::PictureJob job;
        int slot = -1;  // the glyph's baked pixels, when this entry asks for them first
    };
    // Makes and places one run of entries, adding where each is to `places`.
    void RunChunk(UiAtlas& atlas, int threads, JobOrder order, std::span<Entry> entries,
                  std::vector<AtlasRegion>& places);

    std::vector<Entry> entries_;
};

}  // namespace platform
