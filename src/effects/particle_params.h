#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zv {

// How an emitter emits (the record every emitter keeps as `prop`).
struct ParticleSettings {
    std::string profileName;
    int particlesPerPoint = 3;
    // Each particle's profile at random (true) or by its number at the spawn point (false).
    bool isParticlesPerPointRandom = true;
    // Spawn anywhere in the source's rectangle (true) or only on its drawn pixels (false).
    bool isRectangleSimple = false;
    double attempts = 15;  // per source and frame, before the performance scaling
    double scaleBase = 1;
    int maxParticles = 0;   // most particles one source creates; 0 = no limit
    double time_lapse = 0;  // `show`: emission stops after this many ms; 0 = until stopped
};

// What one particle looks like and how it moves.
struct ParticleProfile {
    std::string particleClass = "SparkWhite";
    double particleRotationSpeed = 50;
    double particleTransformationSpeed = 0.5;
    double particleSizeDif = -0.5;
    double particleColorSpeed = 0.1;
    // -1: the art's own colours; below -1: the colour sampled where it spawns; else that RGB.
    double particleColorBase = -2;
    std::string particleColorBaseType = "family";   // "family", "random", anything else: none
    std::string particleColorFinalType = "family";  // "random", "white", anything else: none
    double particleMoveMaxSpeed = 1;
    double particleMoveRange = 25;
    double particleFadeSpeed = 0.025;
    bool particleGravity = true;
};

// A caller's overrides: only the keys it sets.
struct ParticleSettingsOverride {
    std::optional<std::string> profileName;
    std::optional<int> particlesPerPoint;
    std::optional<bool> isParticlesPerPointRandom;
    std::optional<bool> isRectangleSimple;
    std::optional<double> attempts;
    std::optional<double> scaleBase;
    std::optional<int> maxParticles;
    std::optional<double> time_lapse;

    void applyTo(ParticleSettings& s) const;
};

struct ParticleProfileOverride {
    std::optional<std::string> particleClass;
    std::optional<double> particleRotationSpeed;
    std::optional<double> particleTransformationSpeed;
    std::optional<double> particleSizeDif;
    std::optional<double> particleColorSpeed;
    std::optional<double> particleColorBase;
    std::optional<std::string> particleColorBaseType;
    std::optional<std::string> particleColorFinalType;
    std::optional<double> particleMoveMaxSpeed;
    std::optional<double> particleMoveRange;
    std::optional<double> particleFadeSpeed;
    std::optional<bool> particleGravity;

    void applyTo(ParticleProfile& p) const;
};

// The parameters a caller hands to an emitter: the emission keys (with `profileName`) and
// overrides of the particle profiles.
struct ParticleParams {
    ParticleSettingsOverride prop;
    std::vector<ParticleProfileOverride> profiles;

    static ParticleParams named(std::string profileName) {
        ParticleParams p;
        p.prop.profileName = std::move(profileName);
        return p;
    }
};

// A named profile: its emission keys over the defaults and its one particle profile. "custom"
// and unknown names are not looked up here (see KParticles::parseParams).
struct NamedProfile {
    ParticleSettingsOverride prop;
    ParticleProfile profile;
};
NamedProfile namedProfile(const std::string& name);

}  // namespace zv
