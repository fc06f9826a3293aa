#pragma once
namespace corvel {

// Registers the game's drawing recipes (panels, buttons, coins, chests, the fox …) with the
// pen's registry on this thread, so the renderers can paint the art table's pictures.
void installArtRecipes();

}  // namespace corvel
