#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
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
    int lock = 0;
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
};

// Operation name ("tween", "boomerang", ...) → run record.
using OperationRecord = std::vector<std::pair<std::string, RunRecord>>;
// Part name of the doll's art → its operations.
using AnimationPreset = std::vector<std::pair<std::string, OperationRecord>>;
// Preset name → selector ("all", or the part name of a sub-record).
using PresetMap = std::vector<std::pair<std::string, std::string>>;

// ---- the doll catalogue

struct ParticlePreset {
    std::string className;
    double dif_x = 0, dif_y = 0;  // dif_position
    std::string profileName;
    int attempts = 0;
    double dif_scale = 1;
};

// One part of the doll the player can change. The doll model fills in the item frames it finds
// in the art (`frames`), so a record is shared by the step table and the model.
struct CategoryRecord {
    std::string name;
    std::optional<int> def;
    std::optional<int> instances;  // 1 when absent
    std::optional<bool> extra_out;
    std::optional<bool> cache;
    std::vector<std::string> linking;
    std::vector<std::string> remove;
    std::optional<PresetMap> on_select, on_unselect, on_seted;
    std::optional<ParticlePreset> particles;
    std::optional<int> particle_amount;  // 10 when absent
    // Item key (and "x" for the empty frame) → frame number, from the parse of the art.
    std::map<std::string, int> frames;

    int instanceCount() const { return instances.value_or(1); }
};

struct StepRecord {
    std::string name;  // screen name
    std::shared_ptr<CategoryRecord> item;
    std::map<int, std::shared_ptr<CategoryRecord>> items;
    std::optional<PresetMap> on_enter;
    std::optional<double> dif_scale;
};

using StepTable = std::map<int, std::shared_ptr<StepRecord>>;

struct DollRecord {
    std::string label;
    double full_dif_scale = 0;
    double head_dif_scale = 0;
    double show_dif_scale = 0;
    std::string fmt;  // "tree" or "basic"
    std::optional<std::string> custom_show;
    std::shared_ptr<StepTable> scenes;
    bool ended = false;
};

using DollTable = std::map<int, std::shared_ptr<DollRecord>>;
using AnimationTable = std::map<std::string, AnimationPreset>;

// Fresh copies of the built-in tables (the game keeps one each and changes `ended` and the parsed
// frames at run time).
DollTable buildDollCatalogue();
AnimationTable buildAnimationPresets();

}  // namespace zv
