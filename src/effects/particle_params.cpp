/*
 * Keeps the built-in particle looks in a table and turns a name into settings an emitter can
 * layer. namedProfile() copies the matching row, or a fallback row, into overrides for the
 * emission keys plus one complete particle profile. The applyTo() methods then write just the keys
 * that are set, so several layers can be applied in turn and the last one to name a key wins.
 */
#include "effects/particle_params.h"

namespace zv {
namespace {

// Presence decides, not value: an override holding 0 or false still replaces what was there.
template <class T>
void put(const std::optional<T>& from, T& to) {
    if (from) to = *from;
}

// A zero `maxParticles` or a false `rectangle` means the row does not name that key, so a row
// cannot force either value onto a lower layer.
struct Row {
    const char* name;
    int perPoint;
    double attempts, scaleBase;
    int maxParticles;
    double timeLapse;
    bool rectangle;
    ParticleProfile profile;
};

// Values are matched by position to the fields of ParticleProfile; reordering the fields there
// would shift neighbouring doubles without a compile error.
ParticleProfile look(const char* cls, double rotation, double transf, double sizeDif,
                     double colorSpeed, double colorBase, const char* baseType,
                     const char* finalType, double moveSpeed, double moveRange, double fade,
                     bool gravity) {
    return {cls,      rotation,  transf,    sizeDif,   colorSpeed, colorBase,
            baseType, finalType, moveSpeed, moveRange, fade,       gravity};
}

// Every look the game uses. "" as a type means: no colour change of that kind.
const Row kRows[] = {
    {"scene_on_enter", 1, 2, 1.5, 0, 0, false,
     look("SparkCyan2", 90, 0, -0.5, 0, -1, "", "", 1.5, 10, 0.01, false)},
    {"button", 1, 1, 1, 1, 100, false,
     look("SparkWhite", 30, 0, 0, 0.1, -1, "", "", 0, 1, 0.01, false)},
    {"pointer", 1, 1, 1.5, 0, 0, false,
     look("SparkCircle", 0, 0, -0.5, 0.1, -2, "", "", 1, 25, 0.08, false)},
    {"pp_doll_item2", 1, 1, 0.5, 0, 0, false,
     look("SparkCircle2", 0, 0, -0.5, 0.1, -2, "", "family", 1.5, 10, 0.01, false)},
    {"pp_doll_item", 1, 1, 1, 0, 0, false,
     look("SparkCyan2", 15, 0, -0.5, 0.1, -2, "", "family", 3, 20, 0.05, false)},
    {"doll_item", 1, 3, 0.5, 0, 100, false,
     look("SparkCyan2", 15, 0, -0.5, 0.1, -1, "", "family", 2, 10, 0.055, false)},
    {"bg", 1, 1, 1.1, 0, 0, true, look("Spark", 0, 0, 0, 0, 16777215, "", "", 1, 25, 0.03, true)},
};

// The starting choice in namedProfile(), so a name that matches no row still yields a usable look.
const Row kOther = {
    "", 1, 1,     0.5,
    0,  0, false, look("SparkWhite", 3, 0.5, 0, 0.1, -1, "", "", 1, 25, 0.025, false)};

}  // namespace

// Lists the keys by hand: a field added to the struct has no effect until it gets a line here. The
// same holds for the profile version below.
void ParticleSettingsOverride::applyTo(ParticleSettings& s) const {
    put(profileName, s.profileName);
    put(particlesPerPoint, s.particlesPerPoint);
    put(isParticlesPerPointRandom, s.isParticlesPerPointRandom);
    put(isRectangleSimple, s.isRectangleSimple);
    put(attempts, s.attempts);
    put(scaleBase, s.scaleBase);
    put(maxParticles, s.maxParticles);
    put(time_lapse, s.time_lapse);
}

void ParticleProfileOverride::applyTo(ParticleProfile& p) const {
    put(particleClass, p.particleClass);
    put(particleRotationSpeed, p.particleRotationSpeed);
    put(particleTransformationSpeed, p.particleTransformationSpeed);
    put(particleSizeDif, p.particleSizeDif);
    put(particleColorSpeed, p.particleColorSpeed);
    put(particleColorBase, p.particleColorBase);
    put(particleColorBaseType, p.particleColorBaseType);
    put(particleColorFinalType, p.particleColorFinalType);
    put(particleMoveMaxSpeed, p.particleMoveMaxSpeed);
    put(particleMoveRange, p.particleMoveRange);
    put(particleFadeSpeed, p.particleFadeSpeed);
    put(particleGravity, p.particleGravity);
}

NamedProfile namedProfile(const std::string& name) {
    const Row* row = &kOther;
    // The scan does not stop at a match; were two rows to share a name, the later one would win.
    for (const Row& r : kRows)
        if (name == r.name) row = &r;
    NamedProfile out;
    out.prop.particlesPerPoint = row->perPoint;
    out.prop.attempts = row->attempts;
    out.prop.scaleBase = row->scaleBase;
    // Only "button" and "bg" name these keys; the others keep the record defaults.
    if (row->maxParticles) out.prop.maxParticles = row->maxParticles;
    // Set even when it is 0, so it replaces a lower layer's value; "button" gives 100.
    out.prop.time_lapse = row->timeLapse;
    if (row->rectangle) out.prop.isRectangleSimple = true;
    out.profile = row->profile;
    return out;
}

}  // namespace zv
