// The compositor's pictures against the Cairo peer's, scene by scene.
#include <gtest/gtest.h>

#include "render/cairo_peer.h"
#include "render/image_compare.h"
#include "render/scenes.h"
#include "runtime/log.h"
#include "runtime/render/compositor.h"

namespace zt {
namespace {

// Checks the scenes of featureScenes() in two ways: the compositor's frame must resemble the one
// CairoPeer draws, and zr::draw must reproduce the compositor's frame. Both tests build a
// SceneStage from the parameter, draw it into two buffers of the scene's size and expect an empty
// string from expectSimilar.
class PeerImageTest : public ::testing::TestWithParam<Scene> {
  protected:
    void SetUp() override { zr::Log::setEcho(false); }
};

TEST_P(PeerImageTest, MatchesTheCairoPeer) {
    const Scene& scene = GetParam();
    SceneStage s(scene);
    auto ours = zr::PixelBuffer::create(scene.width, scene.height);
    auto theirs = zr::PixelBuffer::create(scene.width, scene.height);
    zr::Compositor compositor;
    compositor.renderStage(*s.stage, *ours);
    CairoPeer().renderStage(*s.stage, *theirs);
    EXPECT_EQ(expectSimilar(scene.name, *ours, *theirs), "");
}

TEST_P(PeerImageTest, DrawingIntoAPictureMatchesTheStage) {
    // draw() of the stage's content with an identity matrix gives the frame renderStage gives.
    const Scene& scene = GetParam();
    SceneStage s(scene);
    auto frame = zr::PixelBuffer::create(scene.width, scene.height);
    auto drawn = zr::PixelBuffer::create(scene.width, scene.height);
    zr::Compositor().renderStage(*s.stage, *frame);
    zr::draw(*drawn, *s.stage, zr::Matrix{}, scene.quality);
    // Tolerance 0 over a share of 1.0 leaves no room for difference, since both pictures come from
    // the same renderer.
    EXPECT_EQ(expectSimilar(scene.name + "-draw", *drawn, *frame, 0, 1.0), "");
}

// GoogleTest makes scene names part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, PeerImageTest, ::testing::ValuesIn(featureScenes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zt
