#pragma once
// What the direct-control panels ask of the steered soldier beyond running, attacking and
// blocking. The soldier kinds that have such an action implement these (units/), and the panels
// (battle/) find them by cast, so the battle needs no soldier kind's header.
#include <optional>

class DirectControlled {
public:
    virtual ~DirectControlled() = default;
    // The miner's secondary button: works the mine its brain holds; false when it holds none.
    virtual bool ControlMine() { return false; }
    virtual void ControlSummon() {}
    virtual void ControlJumpAttack() {}
    virtual void ControlThrowSpear() {}
    // Fill of the panel's primary / secondary cooldown image now; none leaves the image alone.
    virtual std::optional<float> PrimaryCooldownFill() const { return std::nullopt; }
    virtual std::optional<float> SecondaryCooldownFill() const { return std::nullopt; }
};

// The bow of a steered archer, for the archer's panel.
class DirectControlledBow {
public:
    virtual ~DirectControlledBow() = default;
    virtual bool IsDrawingBowBack() = 0;
    virtual void Aim(float angle) = 0;
    virtual void DrawBow(float power) = 0;
    virtual void DrawBowGradually(float power) = 0;
};
