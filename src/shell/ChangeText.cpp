/*
 * Starts a coroutine on its own object that holds back InitTextConfig until UIManager reports a
 * board.
 */
#include "shell/ChangeText.h"

#include "engine/Engine.h"
#include "shell/UIManager.h"

namespace corvel {

void ChangeText::onEnable() {
    Engine::instance().startCoroutine(&gameObject(), Apply());
}

Task ChangeText::Apply() {
    co_await WaitUntil([] { return UIManager::BoardExists(); });
    textConfig.InitTextConfig();
}

}  // namespace corvel
