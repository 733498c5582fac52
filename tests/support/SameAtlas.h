#pragma once
// Two atlases alike: the same pages pixel for pixel (unless one keeps no pixels), and every picture of two warm-ups
// in the same place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas/UiAtlas.h"

inline void ExpectSameAtlas(const platform::UiAtlas& expected, const std::vector<platform::AtlasRegion>& expectedPlaces,
                            const platform::UiAtlas& actual, const std::vector<platform::AtlasRegion>& actualPlaces,
                            bool pixels = true) {
    EXPECT_EQ(actual.additions(), expected.additions());
    ASSERT_EQ(actual.pageCount(), expected.pageCount());
    for (int p = 0; p < expected.pageCount(); ++p) {
        EXPECT_EQ(actual.pageWidth(p), expected.pageWidth(p)) << "page " << p;
        EXPECT_EQ(actual.pageHeight(p), expected.pageHeight(p)) << "page " << p;
        EXPECT_EQ(actual.pageGrey(p), expected.pageGrey(p)) << "page " << p;
        if (pixels) EXPECT_TRUE(actual.pagePixels(p) == expected.pagePixels(p)) << "the pixels of page " << p << " differ";
    }
    ASSERT_EQ(actualPlaces.size(), expectedPlaces.size());
    int moved = 0;
    for (size_t i = 0; i < expectedPlaces.size(); ++i)
        if (actualPlaces[i].page != expectedPlaces[i].page || actualPlaces[i].uv != expectedPlaces[i].uv) ++moved;
    EXPECT_EQ(moved, 0) << "pictures in another place";
}
