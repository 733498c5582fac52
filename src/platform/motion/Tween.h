#pragma once
// Handle of one running tween: Tweens::Move(transform(), to, 0.3f).SetEase(Ease::OutBack).OnComplete([this] {...});
#include "platform/motion/TweenHandle.h"

namespace platform {

class Tween : public TweenHandle<Tween> {
public:
    using TweenHandle<Tween>::TweenHandle;
};

extern template class TweenHandle<Tween>;

}  // namespace platform
