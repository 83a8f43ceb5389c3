// The preset interpreter: the catalogue's animations played on the doll's part clips. Runs
// belong to clips, not screens: a boomerang or a tween under way finishes on its own, and the
// locks stay on the clips (which live as long as the doll model).
#include "doll/animations.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/env.h"
#include "app/linker.h"
#include "doll/doll.h"
#include "effects/kparticles.h"
#include "runtime/log.h"
#include "ui/garbage.h"
#include "ui/util.h"

namespace zv {
namespace {

// Runs one operation by name; throws for a name that is no operation.
void runOperation(const std::string& name, const std::shared_ptr<zr::Clip>& clip,
                  const std::shared_ptr<LiveRun>& r) {
    // A run refused by a lock is no error: the false from tween or boomerang is dropped here, and
    // only an exception reaches the caller.
    if (name == "tween")
        Util::tween(clip, r);
    else if (name == "boomerang")
        Util::boomerang(clip, r);
    else if (name == "particles")
        Util::particles(clip, r);
    else if (name == "presetParticles")
        Util::presetParticles(clip, r);
    else
        throw std::runtime_error("no operation " + name);
}

// Frames moved per tick: the nominal speed scaled by how slowly frames come. Without a
// measure (the ratio is 0 while inactive) a tick still moves one frame, never an endless step.
int boomerangStep(double speed, double ratio, int range) {
    if (!(ratio > 0) || !std::isfinite(ratio)) return 1;
    // Rounds to the nearest whole frame: speed 1 at ratio 2 gives floor(1.0) = 1, at ratio 3
    // floor(0.83) = 0, a tick that stands still.
    const double s = std::floor(speed / ratio + 0.5);
    if (!(s > 0)) return 0;
    // Capping before the cast keeps a huge quotient within int. A range of 0 still gets a step of
    // 1, so its ticks count down and the run can end.
    return static_cast<int>(std::min<double>(s, std::max(1, range)));
}

// Stops the ticking and settles the locks in order: the run's own lock is released, set_lock then
// overrides that, and temp_lock schedules a later change. The record is held in a local because
// st.boom is cleared before it is read.
void endBoomerang(const std::shared_ptr<zr::Clip>& clip, BoomState& st) {
    auto r = st.boom;
    st.boom_running = false;
    st.boom.reset();
    if (st.tick && Env::installed()) Env::stage().removeEventListener(st.tick);
    st.tick = 0;
    if (!r) return;
    if (r->lock) st.boom_lock = 0;
    if (r->set_lock) st.boom_lock = *r->set_lock;
    if (r->temp_lock) {
        st.boom_dest_lock = r->temp_lock->dest_lock;
        const unsigned generation = st.lock_generation;
        std::weak_ptr<zr::Clip> weak = clip;
        Util::delayedFunctionCall(r->temp_lock->time_lapse, [weak, generation] {
            auto c = weak.lock();
            auto* s = c ? c->findAttachment<BoomState>() : nullptr;
            // A later run that took or set a lock decides; this older release no longer does.
            if (s && s->lock_generation == generation) s->boom_lock = s->boom_dest_lock;
        });
    }
}

// The clip itself comes first, then its linked parts that are still alive; links of those parts
// are not followed.
std::vector<std::shared_ptr<zr::Clip>> withLinked(const std::shared_ptr<zr::Clip>& clip) {
    std::vector<std::shared_ptr<zr::Clip>> out{clip};
    if (const DollPartInfo* info = partInfo(*clip))
        for (const auto& w : info->linking)
            if (auto c = w.lock()) out.push_back(c);
    return out;
}

// Declared ahead because startMove and moveEnded call each other, one move at a time, until the
// steps run out.
void startMove(const std::shared_ptr<zr::Clip>& clip, const std::string& property,
               std::size_t target);

// The move into step `reached` has ended: on to the next point, or the run is over.
void moveEnded(const std::weak_ptr<zr::Clip>& weak, const std::string& property,
               std::size_t reached) {
    try {
        auto clip = weak.lock();
        if (!clip) return;
        auto& track = clip->attachment<TweenState>().byProperty[property];
        track.curr_step = static_cast<int>(reached);
        if (reached + 1 < track.steps.size())
            startMove(clip, property, reached + 1);
        else
            track.running = false;
    } catch (...) {
        // A broken chain only ends the glance.
    }
}

void startMove(const std::shared_ptr<zr::Clip>& clip, const std::string& property,
               std::size_t target) {
    auto& track = clip->attachment<TweenState>().byProperty[property];
    const TweenPoint& to = track.steps[target];
    const zr::Easing ease = zr::easing::byName(to.easing);
    auto& engine = Env::stage().tweens();
    track.moveX =
        zr::Tween::create(engine, clip, zr::TweenProperty::X, ease, clip->x(), to.x, to.duration);
    track.moveY =
        zr::Tween::create(engine, clip, zr::TweenProperty::Y, ease, clip->y(), to.y, to.duration);
    // Weak, because the clip's attachment holds the tween and the tween its listener; a strong
    // pointer would close a cycle and keep the clip alive.
    std::weak_ptr<zr::Clip> weak = clip;
    // Only the X move reports the end: both axes share one duration, and listening to both would
    // advance the chain twice per step.
    track.moveX->addEventListener(zr::ev::kTweenFinish, [weak, property, target](zr::Event&) {
        moveEnded(weak, property, target);
    });
}

}  // namespace

// Starts a part's operations, those with a timer through timer() and the others at once. An
// exception ends only its own operation, and the loop goes on with the next.
void Util::callFunction(const std::shared_ptr<zr::Clip>& clip, const OperationRecord& operations) {
    for (const auto& [name, run] : operations) {
        try {
            auto live = std::make_shared<LiveRun>(run);
            if (run.timer) {
                live->fnc = name;
                timer(clip, live);
            } else {
                runOperation(name, clip, live);
            }
        } catch (const std::exception&) {
            // Reached for other failures too, such as tween's refusal of a part that is not the
            // first of its group, so the name may well exist.
            zr::Log::write("lol no function " + name);
        }
    }
}

// Plays the run's operation each time a new timer fires. All firings share one LiveRun, so a
// boomerang finds `times` already used up from the second on; boomerangTick grants the extra
// passes it then needs.
void Util::timer(const std::shared_ptr<zr::Clip>& clip, const std::shared_ptr<LiveRun>& r) {
    if (!r || !Env::installed()) return;
    r->obj = clip;
    const TimerSpec timing = r->timer.value_or(TimerSpec{});
    const double lapse = std::max(0, timing.time_lapse);
    auto k =
        KTimer::create(zr::Timer::create(Env::scheduler(), lapse, std::max(0, timing.times)), r);
    Garbage::prepareListener(*k, zr::ev::kTimer, [](zr::Event&, KTimer& self) {
        // The type must be exactly the one handed to KTimer::create, or any_cast throws outside
        // the try. Once the clip is gone, lock() gives null, which the operations turn down
        // quietly.
        auto run = std::any_cast<std::shared_ptr<LiveRun>>(self.data);
        try {
            runOperation(run->fnc, run->obj.lock(), run);
        } catch (const std::exception& e) {
            // The timer goes with the first error, so the same failure is not logged at every
            // firing.
            zr::Log::write("TIMER ERROR " + run->fnc + " " + e.what());
            Garbage::removeTimer(&self);
        }
    });
    Garbage::pushTimer(k);
    if (timing.start_rand) {
        std::weak_ptr<KTimer> weak = k;
        // The timer may be dropped or emptied during the delay, so both are tested before the
        // start.
        delayedFunctionCall(Util::unit() * lapse, [weak] {
            auto t = weak.lock();
            if (t && t->timer()) t->start();
        });
    } else {
        k->start();
    }
}

// Accepts a run for the clip and its linked parts, each with a track of its own per property, and
// sets the position steps moving. Throws unless the clip is the first of its part group.
bool Util::tween(const std::shared_ptr<zr::Clip>& clip, const std::shared_ptr<RunRecord>& r) {
    if (!clip || !r) return false;
    const DollPartInfo* info = partInfo(*clip);
    if (!info || info->parsed_index != 0)
        throw std::runtime_error("tween on " + clip->name() + ": not the first of a part group");
    for (const auto& c : withLinked(clip)) {
        auto& track = c->attachment<TweenState>().byProperty[r->property];
        // Lock 0 admits any run, 1 only a forced one, and 2 or more none.
        if (track.lock > 1 || (track.lock == 1 && !r->force)) return false;
        track.record = r;
        track.lock = r->lock.value_or(0);
        // Record and lock are taken even if no move starts. A track in motion keeps its old steps,
        // since the indices held by its listeners point into them.
        if (track.running || r->property != "position" || !Env::installed()) continue;
        const std::vector<TweenStep> none;
        const auto& steps = r->steps ? *r->steps : none;
        if (steps.size() < 2) continue;
        const DollPartInfo* own = partInfo(*c);
        const bool flipped = own && own->isFlipped;
        // Step 0 is absolute, with 0 meaning where the clip stands; later steps are offsets from
        // it. With the clip at x = 40, offsets 1.5 and -1.2 become 41.5 and 38.8, or 38.5 and 41.2
        // on a mirrored part.
        const double x0 = steps[0].x != 0 ? steps[0].x : c->x();
        const double y0 = steps[0].y != 0 ? steps[0].y : c->y();
        track.steps.clear();
        track.steps.push_back({x0, y0, 0, ""});
        for (std::size_t i = 1; i < steps.size(); ++i) {
            const auto& s = steps[i];
            // A mirrored part glances the other way, as its drawing is mirrored.
            track.steps.push_back({x0 + (flipped ? -s.x : s.x), y0 + s.y, s.duration, s.easing});
        }
        track.running = true;
        track.curr_step = 0;
        c->setPosition(x0, y0);
        // Step 0 is the position just set, so the chain begins at 1, which the size test above
        // guarantees to exist.
        startMove(c, r->property, 1);
    }
    return true;
}

// Makes r the clip's current run. If one is already going, its listener and direction stay and the
// next tick simply reads the new record; otherwise ticking starts here.
bool Util::boomerang(const std::shared_ptr<zr::Clip>& clip, const std::shared_ptr<RunRecord>& r) {
    if (!clip || !r) return false;
    auto& st = clip->attachment<BoomState>();
    if (st.boom_lock > 1 || (st.boom_lock == 1 && !r->force)) return false;
    // A run nobody forced never cuts short one that was (the double blink plays out).
    if (st.boom_running && st.boom && st.boom->force && !r->force) return false;
    // The ends are written into the record, which from callFunction is a copy, so the preset keeps
    // its open fend.
    r->fstart = r->fstart.value_or(1);
    r->fend = r->fend.value_or(clip->totalFrames());
    st.boom = r;
    st.boom_lock = r->lock.value_or(0);
    if (r->lock || r->set_lock || r->temp_lock) ++st.lock_generation;
    if (!st.boom_running) {
        st.boom_running = true;
        const int f = clip->currentFrame();
        // On an end frame with `times` used up, this decides whether boomerangTick stops at once:
        // on frame 1 it is true, so a run with where_end true still plays.
        st.boom_direction = f != *r->fend;
        const int lower = std::min(*r->fstart, *r->fend), upper = std::max(*r->fstart, *r->fend);
        if (f < lower || f > upper) clip->gotoAndStop(*r->fstart);
        if (Env::installed()) {
            std::weak_ptr<zr::Clip> weak = clip;
            // The listener needs its own id to remove itself, but the id exists only once
            // addEventListener returns; hence the shared slot filled in afterwards.
            auto id = std::make_shared<zr::ListenerId>(0);
            *id = Env::stage().addEventListener(zr::ev::kEnterFrame, [weak, id](zr::Event&) {
                if (auto c = weak.lock())
                    boomerangTick(c);
                else  // the doll was dropped mid-run (a full reset): nothing left to tick
                    Env::stage().removeEventListener(*id);
            });
            st.tick = *id;
        }
    }
    return true;
}

// Moves the clip one step and makes its linked parts show the same frame. `times` drops by one at
// each end: with times 2, ends 1 and 9 and a step of 2, frames run 1, 3, 5, 7, 9, 7, 5, 3, 1, and
// the next tick ends the run.
void Util::boomerangTick(const std::shared_ptr<zr::Clip>& clip) {
    auto* st = clip ? clip->findAttachment<BoomState>() : nullptr;
    if (!st || !st->boom_running || !st->boom) return;
    auto r = st->boom;
    const int fstart = r->fstart.value_or(1), fend = r->fend.value_or(clip->totalFrames());
    const int lower = std::min(fstart, fend), upper = std::max(fstart, fend);
    const int s = boomerangStep(r->speed, Linker::current_performance, upper - lower);
    // A tick that moves nothing uses no turn and tests no end: closed eyes still get closed.
    if (s == 0) return;
    const int f = clip->currentFrame();
    if (f == fstart || f == fend) {
        if (r->times <= 0) {
            // where_end true allows the end only after counting down, false only after counting
            // up; otherwise one more pass is granted. So anim_cerrar_ojos (false) rests on frame
            // 11 and anim_abrir_ojos (true) on frame 1.
            if (r->where_end != st->boom_direction) {
                endBoomerang(clip, *st);
                return;
            }
            r->times = 1;
        }
        --r->times;
        st->boom_direction = f == lower;
    }
    // Clamping lands exactly on an end when the step does not divide the range, as from 10 to 11
    // with a step of 2; the equality test above would otherwise miss it.
    const int next = st->boom_direction ? std::min(f + s, upper) : std::max(f - s, lower);
    for (const auto& c : withLinked(clip))
        c->gotoAndStop(next);
}

void Util::particles(const std::shared_ptr<zr::Clip>& clip, const std::shared_ptr<RunRecord>& r) {
    if (!clip || !r || !Linker::is_active) return;
    KParticles::show(clip, r->profileName);
}

void Util::presetParticles(const std::shared_ptr<zr::Clip>& clip,
                           const std::shared_ptr<RunRecord>& r) {
    particles(clip, r);
}

// Puts a library clip on the document at a global point, scaled by screen width over design width.
// Callers must expect null: without a document, stage or such a clip, and after any standard
// exception.
std::shared_ptr<zr::Clip> Util::buildPresetMC(const std::string& name, zr::Point at) {
    try {
        Linker* doc = Linker::getInstance();
        if (!doc || !Env::installed()) return nullptr;
        auto clip = Env::library().createAs<zr::Clip>(name);
        if (!clip) return nullptr;
        const zr::Point local = doc->globalToLocal(at);
        clip->setPosition(local.x, local.y);
        clip->setScale(Linker::screenWidth / Linker::design_resolution_size.x);
        doc->addChild(clip);
        return clip;
    } catch (const std::exception& e) {
        zr::Log::write("buildPresetMC " + name + ": " + e.what());
        return nullptr;
    }
}

}  // namespace zv
