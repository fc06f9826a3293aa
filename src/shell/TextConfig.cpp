/*
 * Writes the current market's string into the text object; an area other than PHP or ID gets
 * otherStr, and without a Text nothing happens.
 */
#include "shell/TextConfig.h"

#include "engine/Graphic.h"
#include "player/I18NManager.h"

namespace corvel {

const std::string& TextConfig::StrFor(Area area) const {
    if (area == Area::PHP) return PhpStr;
    if (area == Area::ID) return RpStr;
    return otherStr;
}

void TextConfig::InitTextConfig() const {
    GameObject* o = txt.get();
    Text* t = o ? o->getComponent<Text>() : nullptr;
    if (!t) return;
    t->text = StrFor(I18NManager::area);
}

}  // namespace corvel
