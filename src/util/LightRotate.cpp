/*
 * Spins an object by elapsed time while counter-turning its child.
 */
#include "util/LightRotate.h"

#include "engine/GameObject.h"

namespace corvel {

void LightRotate::update(float dt) {
    GameObject& o = gameObject();
    o.setLocalRotation(o.localRotation() + speed * dt);
    // At speed 10, the child's local -20 plus the inherited 10 nets -10 degrees per second.
    if (childTf && childTf->isChildOf(&o))
        childTf->setLocalRotation(childTf->localRotation() - 2 * speed * dt);
}

}  // namespace corvel
