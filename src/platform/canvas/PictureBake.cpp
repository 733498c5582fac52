#include "platform/canvas/PictureBake.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/canvas/Image.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/SpriteShape.h"
#include "platform/canvas/UiAtlas.h"
#include "platform/core/Profiler.h"

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace platform {

namespace {
// Beyond this many threads the pictures of a scene are not ready sooner: a few glyphs take most of the time.
constexpr int kMaxThreads = 8;
// Work is counted in pixels painted (about ten nanoseconds each here): a glyph picture by its area (twice for one
// with an outline, which is rendered twice), a shape by four times its area, a glyph placed by its size alone as a
// small area. A thread is started for each two milliseconds or so of work, no more.
constexpr double kShapeCostPerPixel = 4;
constexpr double kSizeOnlyCost = 700;
constexpr double kCostPerThread = 200'000;
// Made pixels waiting to be placed: a few megabytes at most; a sprite shape is counted as a large one.
constexpr double kChunkBytes = 4 << 20;
constexpr double kSpriteBytes = 256 * 256 * 4;
}  // namespace

void PictureBake::AddSprite(Sprite* sprite) {
    if (!sprite) return;
    Entry& e = entries_.emplace_back();
    e.sprite = sprite;
}

void PictureBake::AddGlyph(Font& font, int glyph, float pixelSize, float outlineEm) {
    Entry& e = entries_.emplace_back();
    e.font = &font;
    e.job = font.Job(glyph, pixelSize, outlineEm);
}

int PictureBake::DefaultThreads() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMaxThreads);
#endif
}

std::vector<AtlasRegion> PictureBake::Run(UiAtlas& atlas, int threads, JobOrder order) {
    PR_PROFILE_SCOPE("PictureBake");
    // Pictures are made a run of asked-for ones at a time, so that no more than about kChunkBytes of made pixels
    // wait to be placed at once (all of a level's would hold some 15 MB). Each run is placed before the next is made,
    // in the order asked, so the atlas is the same whatever the runs.
    std::vector<AtlasRegion> places;
    places.reserve(entries_.size());
    const bool glyphPixels = atlas.keepsPictures();
    size_t first = 0;
    while (first < entries_.size()) {
        size_t end = first;
        double bytes = 0;
        while (end < entries_.size() && (end == first || bytes < kChunkBytes)) {
            const Entry& e = entries_[end++];
            if (e.sprite) {
                bytes += kSpriteBytes;
            } else if (glyphPixels) {
                // An em square, wider by its outline (the radius is in font units: a fifth of an em or so).
                const double side = e.job.bucket * (e.job.radius > 0 ? 1.5 : 1.2) + 4;
                bytes += side * side * 4;
            }
        }
        RunChunk(atlas, threads, order, std::span<Entry>(entries_).subspan(first, end - first), places);
        first = end;
    }
    entries_.clear();
    return places;
}

void PictureBake::RunChunk(UiAtlas& atlas, int threads, JobOrder order, std::span<Entry> entries,
                           std::vector<AtlasRegion>& places) {
    // What is to be made: each sprite shape once, and each glyph picture not in the atlas yet once, the pictures of
    // one glyph together (they share its outline, its strokes and its coverages).
    std::vector<Sprite::ShapeJob> shapes;
    std::unordered_set<const Sprite*> shapeSeen;
    struct Group {
        Font* font = nullptr;
        std::vector<int> slots;
    };
    std::vector<Group> groups;
    std::vector<const Font::PictureJob*> jobs;  // by slot
    std::vector<std::pair<Font*, std::unordered_map<uint64_t, int>>> keysByFont;
    std::unordered_map<uint64_t, int> groupOf;  // font's place in keysByFont << 32 | glyph
    for (Entry& e : entries) {
        e.slot = -1;
        if (e.sprite) {
            Sprite::ShapeJob job;
            if (e.sprite->PendingShape(job) && shapeSeen.insert(job.sprite).second) shapes.push_back(job);
            continue;
        }
        if (e.font->Placed(e.job, atlas)) continue;
        auto font =
            std::find_if(keysByFont.begin(), keysByFont.end(), [&](const auto& f) { return f.first == e.font; });
        if (font == keysByFont.end()) font = keysByFont.insert(keysByFont.end(), {e.font, {}});
        // A picture asked for again is placed by its first asking; the later ones find it there.
        if (!font->second.try_emplace(e.job.key, static_cast<int>(jobs.size())).second) continue;
        e.slot = static_cast<int>(jobs.size());
        jobs.push_back(&e.job);
        const uint64_t glyphKey =
            static_cast<uint64_t>(font - keysByFont.begin()) << 32 | static_cast<uint32_t>(e.job.glyph);
        auto [group, fresh] = groupOf.try_emplace(glyphKey, static_cast<int>(groups.size()));
        if (fresh) groups.push_back({e.font, {}});
        groups[group->second].slots.push_back(e.slot);
    }

    // The pixels, each job's into its own slot, whichever thread makes them. An atlas that keeps no pictures (a
    // drawer that draws nothing) places glyphs by their size alone; sprites keep their pixels, which they hold.
    const bool glyphPixels = atlas.keepsPictures();
    std::vector<std::vector<uint8_t>> shapePixels(shapes.size());
    std::vector<Font::Bitmap> bitmaps(jobs.size());
    const size_t total = shapes.size() + groups.size();
    // The longest jobs first, so that no thread is left with one long job at the end.
    std::vector<double> cost(total, 0);
    for (size_t k = 0; k < shapes.size(); ++k) cost[k] = kShapeCostPerPixel * shapes[k].width * shapes[k].height;
    for (size_t k = 0; k < groups.size(); ++k)
        for (int slot : groups[k].slots) {
            const Font::PictureJob& j = *jobs[slot];
            cost[shapes.size() + k] +=
                glyphPixels ? static_cast<double>(j.bucket) * j.bucket * (j.radius > 0 ? 2 : 1) : kSizeOnlyCost;
        }
    double totalCost = 0;
    for (double c : cost) totalCost += c;
    std::vector<size_t> tasks(total);
    for (size_t k = 0; k < total; ++k) tasks[k] = k;
    std::stable_sort(tasks.begin(), tasks.end(), [&](size_t a, size_t b) { return cost[a] > cost[b]; });
    if (order == JobOrder::Reversed) std::reverse(tasks.begin(), tasks.end());
    std::atomic<size_t> next{0};
    std::mutex failedLock;
    std::exception_ptr failed;
    auto work = [&] {
        std::vector<std::pair<const Font*, std::unique_ptr<Font::Baker>>> bakers;  // this thread's FreeType
        try {
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < total;) {
                const size_t t = tasks[i];
                if (t < shapes.size()) {
                    const Sprite::ShapeJob& s = shapes[t];
                    shapePixels[t] = sprite_shapes::Draw(s.shape, s.width, s.height, s.cornerRadius);
                    continue;
                }
                const Group& g = groups[t - shapes.size()];
                auto baker =
                    std::find_if(bakers.begin(), bakers.end(), [&](const auto& b) { return b.first == g.font; });
                if (baker == bakers.end())
                    baker = bakers.insert(bakers.end(), {g.font, std::make_unique<Font::Baker>(*g.font)});
                for (int slot : g.slots) bitmaps[slot] = baker->second->Bake(*jobs[slot], glyphPixels);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> hold(failedLock);
            if (!failed) failed = std::current_exception();
            next.store(total, std::memory_order_relaxed);
        }
    };
#ifdef __EMSCRIPTEN__
    threads = 1;
#endif
    const size_t worth = static_cast<size_t>(totalCost / kCostPerThread);
    const int helpers = static_cast<int>(
        std::min({static_cast<size_t>(std::max(threads, 1) - 1), total > 0 ? total - 1 : 0, worth}));
    {
        PR_PROFILE_SCOPE("PictureBakePixels");
#ifndef __EMSCRIPTEN__
        std::vector<std::thread> pool;
        pool.reserve(static_cast<size_t>(helpers));
        try {
            for (int i = 0; i < helpers; ++i) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those started and this one make the rest.
        }
        work();
        for (std::thread& t : pool) t.join();
#else
        (void)helpers;
        work();
#endif
    }
    if (failed) std::rethrow_exception(failed);

    // Into the atlas in the order asked for.
    PR_PROFILE_SCOPE("PictureBakePlace");
    for (size_t k = 0; k < shapes.size(); ++k) Sprite::TakeDrawn(shapes[k], std::move(shapePixels[k]));
    for (const Entry& e : entries) {
        if (e.sprite) {
            Image::WarmSprite(e.sprite, atlas);
            const AtlasRegion* found = e.sprite->pixels().empty() ? nullptr : atlas.Find(e.sprite->contentKey());
            places.push_back(found ? *found : AtlasRegion{});
        } else if (e.slot >= 0) {
            places.push_back(e.font->Place(e.job, std::move(bitmaps[e.slot]), atlas).region);
        } else {
            const Font::GlyphPicture* there = e.font->Placed(e.job, atlas);
            places.push_back(there ? there->region : AtlasRegion{});
        }
    }
}

}  // namespace platform
