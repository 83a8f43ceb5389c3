#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

// ---- animation presets: what the doll does by itself

struct TimerSpec {
    int times = 0;       // runs; 0 = without end
    int time_lapse = 0;  // milliseconds between runs
    bool start_rand = false;
};

struct TempLock {
    int dest_lock = 0;
    int time_lapse = 0;
};

struct TweenStep {
    double x = 0, y = 0;
    double duration = 0;  // seconds; unused on the first entry (the start point)
    std::string easing;   // empty: linear
};

// The run record of one operation; the fields of every operation kind live side by side and
// each operation reads its own.
struct RunRecord {
    std::optional<TimerSpec> timer;
    std::optional<int> lock;  // absent and 0 differ: a run with a lock frees it again at its end
    bool force = false;
    // tween
    std::string property;
    std::shared_ptr<const std::vector<TweenStep>> steps;
    // boomerang
    std::optional<int> fstart;
    std::optional<int> fend;
    int times = 0;
    double speed = 1;
    bool where_end = false;
    std::optional<int> set_lock;
    std::optional<TempLock> temp_lock;
    // particles, presetParticles: the particle profile of the effect
    std::string profileName;
};

// Operation name ("tween", "boomerang", ...) → run record.
using OperationRecord = std::vector<std::pair<std::string, RunRecord>>;
// Part name of the doll's art → its operations.
using PartOperations = std::vector<std::pair<std::string, OperationRecord>>;

// A named preset: its own parts, played whole for the selector "all", and named sub-records of
// further parts, each played alone when a preset map names it as its selector.
struct AnimationPreset {
    PartOperations parts;
    std::map<std::string, PartOperations> subs;

    // The parts a selector plays; nothing for a sub-record the preset does not have.
    const PartOperations* group(const std::string& selector) const;
};

// Preset name → selector ("all", or the name of one of the preset's sub-records).
using PresetMap = std::vector<std::pair<std::string, std::string>>;

// ---- the doll catalogue

// The animation hooks a step or a category may carry; a screen runs them by name.
struct PresetHooks {
    std::optional<PresetMap> on_enter, on_select, on_unselect, on_seted;

    // The hook of that name ("on_enter", ...), nothing for another name or an absent hook.
    const PresetMap* hook(std::string_view name) const;
};

struct ParticlePreset {
    std::string className;
    double dif_x = 0, dif_y = 0;  // dif_position
    std::string profileName;
    int attempts = 0;
    double dif_scale = 1;
};

// One part of the doll the player can change. Built-in data only: what the parse of the art
// finds (item frames, defaults) lives in the doll model's own copy (ItemCategory, doll.h).
struct CategoryRecord : PresetHooks {
    std::string name;
    std::optional<int> def;
    std::optional<int> instances;  // 1 when absent
    std::optional<bool> extra_out;
    std::optional<bool> cache;
    std::vector<std::string> linking;
    std::vector<std::string> remove;
    std::optional<ParticlePreset> particles;
    std::optional<int> particle_amount;  // 10 when absent

    int instanceCount() const { return instances.value_or(1); }
};

using CategoryTable = std::map<int, std::shared_ptr<const CategoryRecord>>;

struct StepRecord : PresetHooks {
    std::string name;  // screen name
    std::shared_ptr<const CategoryRecord> item;
    CategoryTable items;
    std::optional<double> dif_scale;

    // The step's categories by wheel place: `items`, or {0: `item`} for a single-category step
    // (so nothing has to write the table to give every step `items`).
    CategoryTable categories() const;
};

using StepTable = std::map<int, std::shared_ptr<const StepRecord>>;

struct DollRecord {
    std::string label;
    double full_dif_scale = 0;
    double head_dif_scale = 0;
    double show_dif_scale = 0;
    std::string fmt;  // "tree" or "basic"
    std::optional<std::string> custom_show;
    std::shared_ptr<const StepTable> scenes;
};

// Built-in and never changed at run time: whether a doll was played in this game lives in the
// player's progress (doll/progress.h), the parsed item frames in the doll model.
using DollTable = std::map<int, std::shared_ptr<const DollRecord>>;
using AnimationTable = std::map<std::string, AnimationPreset>;

DollTable buildDollCatalogue();
AnimationTable buildAnimationPresets();

// A premium item's prefix is a price, "$", then a code: a "$" after the first character.
bool isPremiumPrefix(std::string_view prefix);

}  // namespace zv
