/*
 * Checks that a load error reads as one phrase and that a result still yields the integer codes,
 * with zero for success.
 */
#include "scene/LoadResult.h"

#include <gtest/gtest.h>

#include <string>

using vorna::LoadError;
using vorna::LoadResult;

TEST(LoadError, DescribesKindNameAndDetailAsOnePhrase)
{
    struct Case {
        LoadError error;
        std::string phrase;
    };
    // The mesh row has neither name nor detail, so the phrase is the bare kind, without quotes or
    // a trailing space.
    const Case cases[] = {
        {{LoadError::Kind::Effect, "box_fx.cpp", "failed to compile: line 42: unknown identifier", 1},
         "effect \"box_fx.cpp\" failed to compile: line 42: unknown identifier"},
        {LoadError::renderTarget("mirror", 512, 512, "could not be created"),
         "render target \"mirror\" of 512x512 could not be created"},
        {{LoadError::Kind::Particles, "partistar.png", "got no vertex buffer of 262144 bytes", 1},
         "particle system \"partistar.png\" got no vertex buffer of 262144 bytes"},
        {{LoadError::Kind::Mesh, "", "", 1}, "mesh"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.describe(), c.phrase);
    }
}

TEST(LoadResult, CarriesTheCodeCallersUsedToGet)
{
    EXPECT_EQ(LoadResult().code(), 0);
    EXPECT_TRUE(LoadResult().ok());
    // Without a fifth argument the error carries 0x80004005, which is negative once cast to int;
    // the scene target below passes 3 instead.
    const LoadResult target = LoadError::renderTarget("crossfade", 640, 360, "could not be created");
    EXPECT_FALSE(target.ok());
    EXPECT_EQ(target.code(), static_cast<int>(0x80004005U));
    const LoadResult scene = LoadError::renderTarget("scene", 640, 360, "could not be created", 3);
    EXPECT_EQ(scene.code(), 3);
}
