/*
 * Starts a coroutine on its own object that holds back InitImageConfig until UIManager reports a
 * board.
 */
#include "shell/ChangeImage.h"

#include "engine/Engine.h"
#include "shell/UIManager.h"

namespace corvel {

void ChangeImage::onEnable() {
    Engine::instance().startCoroutine(&gameObject(), Apply());
}

Task ChangeImage::Apply() {
    co_await WaitUntil([] { return UIManager::BoardExists(); });
    imageConfig.InitImageConfig();
}

}  // namespace corvel
