/*
 * Copies the graphics device name into the object's Text once, at start, if it has one.
 */
#include "game/Lathe/Play/TextShowGraphicPlatform.h"

#include "engine/render/Graphics.h"
#include "engine/ui/Text.h"

namespace ww {

void TextShowGraphicPlatform::OnStart() {
    if (Text* text = GetComponent<Text>()) text->SetText(Graphics::DeviceName());
}

}  // namespace ww
