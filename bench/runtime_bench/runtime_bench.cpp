// The per-frame tick of the runtime on a tree of 5,000 playing clips, each with an enter-frame
// listener: timeline advance plus enter-frame dispatch, per object. The last line is the figure:
// "tick = N ns/object".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "runtime/clip.h"
#include "runtime/log.h"
#include "runtime/stage.h"

using namespace zr;

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 99;  // 50 groups + 50 x 99 leaves = 5,000 clips

std::shared_ptr<ClipSymbol> leafSymbol() {
    Graphics g;
    g.fillRect({0, 0, 8, 8}, Color{255, 128, 0, 255});
    auto dot = std::make_shared<ShapeSymbol>("dot", g);
    auto leaf = std::make_shared<ClipSymbol>("leaf");
    // Two layers: one object still all along, one moved by a keyframe every 6 frames, as an
    // animated part does.
    Layer still{"still", {}};
    Keyframe k;
    k.frame = 1;
    k.duration = 24;
    PlacedObject p;
    p.id = 1;
    p.symbol = dot;
    p.name = "dot";
    k.objects.push_back(p);
    still.keyframes.push_back(k);
    Layer changing{"changing", {}};
    for (int f = 1; f <= 24; f += 6) {
        Keyframe c;
        c.frame = f;
        c.duration = 6;
        PlacedObject q = p;
        q.matrix = Matrix::translation(f, 0);
        c.objects.push_back(q);
        changing.keyframes.push_back(c);
    }
    leaf->layers = {still, changing};
    leaf->labels = {{1, "start"}, {13, "middle"}};
    leaf->finalize();
    return leaf;
}

}  // namespace

int main() {
    Log::setEcho(false);
    VirtualClock clock;
    auto stage = Stage::create(1080, 1920, clock);
    auto leaf = leafSymbol();
    long listenerCalls = 0;
    int clips = 0;
    for (int g = 0; g < kGroups; ++g) {
        auto group = Clip::create();
        ++clips;
        group->addEventListener(ev::kEnterFrame, [&](Event&) { ++listenerCalls; });
        for (int i = 0; i < kPerGroup; ++i) {
            auto c = Clip::create(leaf);
            c->gotoAndPlay(1 + (i % 24));
            c->addEventListener(ev::kEnterFrame, [&](Event&) { ++listenerCalls; });
            group->addChild(c);
            ++clips;
        }
        stage->addChild(group);
    }

    for (int i = 0; i < 50; ++i)
        stage->tick();  // warm up
    constexpr int kRounds = 15;
    constexpr int kTicksPerRound = 40;
    std::vector<double> perObject;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicksPerRound; ++i)
            stage->tick();
        const auto t1 = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        perObject.push_back(ns / kTicksPerRound / clips);
    }
    std::sort(perObject.begin(), perObject.end());
    std::printf("clips = %d, objects on stage = %d\n", clips, clips * 3);
    std::printf("listener calls = %ld\n", listenerCalls);
    std::printf("best = %.1f ns/object, worst = %.1f ns/object\n", perObject.front(),
                perObject.back());
    std::printf("tick = %.0f ns/object\n", perObject[perObject.size() / 2]);
    stage->removeAllChildren();
    return 0;
}
