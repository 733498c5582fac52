#pragma once
// A projectile of a shooter: flies in a straight line from its launch point to the end of its range and announces the
// end of its flight when it arrives or when it touches an obstacle, a gate (which it buffs by one) or a stackable
// target (which it stacks by one). The pool it belongs to takes it back on that announcement.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/motion/Ease.h"
#include "platform/motion/ObjectPool.h"

class Throwable : public platform::Component {
    PR_COMPONENT(Throwable)

public:
    using Pool = platform::ObjectPool<Throwable>;

    static inline platform::Event<Throwable*, Pool*> OnMovementCompleted;

    bool InPool = false;
    Pool* throwablePool = nullptr;

    float Damage() const { return damage; }
    void SetPool(Pool* pool) {
        throwablePool = pool;
        InPool = true;
    }
    void MoveTowards(const platform::Vec3& startPos, const platform::Vec3& endPos, float speed, float damage,
                     platform::Ease easeType = platform::Ease::Linear, bool shouldKillTweens = false);
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void Completed();
    float damage = 0;
};
