#pragma once
// The tween library: value tweens, counters, shakes, sequences and their manager.
//
//   TweenManager& tm = ...;                       // the engine owns one, updated every frame
//   tm.to(getAlpha, setAlpha, 1.f, 0.3f)          // to / from / by / fromTo: float, Vec2, Vec3, Color
//       ->setEase(Ease::OutBack).setDelay(0.1f).setTarget(node).onComplete([] { ... });
//   auto seq = tm.sequence();                     // append / join / insert / intervals / callbacks
//   seq->append(tm.to(getPos, setPos, Vec2{0, 0}, 1.2f)->setEase(Ease::OutElastic, 0.f, 0.6f))
//       .appendInterval(0.5f)
//       .appendCallback([] { ... });
//   tm.killByTarget(node);                        // before the node goes away
#include "engine/TweenBase.h"      // IWYU pragma: export
#include "engine/TweenEase.h"      // IWYU pragma: export
#include "engine/TweenManager.h"   // IWYU pragma: export
#include "engine/TweenSequence.h"  // IWYU pragma: export
