#pragma once
// A piece instance: a catalogue shape drawn as cell images, with the reference point the
// board is hit-tested under while it is dragged.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "puzzle/QuadrelCatalogue.h"

namespace corvel {

class Image;

struct BlockShapeDetails {
    int rowID = 0;
    int columnId = 0;
    GameObject* objTransform = nullptr;  // the piece's own cell image for this offset
};

struct BlockShape {
    int blockID = 0;
    int totalBlocks = 0;
    int totalRows = 0;
    int totalColumns = 0;
    std::vector<BlockShapeDetails> objectBlocksids;
    std::string blockSprite;
    GameObject* ColliderObject = nullptr;
};

class Quadrel : public ComponentOf<Quadrel> {
  public:
    static constexpr const char* kTypeName = "Quadrel";

    int blockIndex = 0;
    BlockShape ObjectDetails;
    int quadrelProbability = 0;
    int maxRotateCount = 4;
    int nextRotateQuadrel = -1;
    std::string thisBlockSprite;
    float OnDragScale = 1.7f;
    bool canPlace = false;
    std::vector<Image*> cellImages;  // the children of its first child, in order
    std::vector<GameObject*> glows;  // "e_baifang" on every cell image

    const QuadrelTemplate* shape = nullptr;

    // Builds the object of one catalogue entry (used by the tray's piece pools).
    static GameObject* Build(const QuadrelTemplate& entry, GameObject* parent);

    // Recomputes canPlace against the board and resets the scales.
    void Init();
    void OnDrag();
    void OnCancel();  // glides back to the slot's centre
    void SetImageShow(const std::string& sprite);
    bool CanPlace() const { return canPlace; }
    void SetGlow(int cellIndex, bool on);
    void HideGlows();
    // Where the reference point is, in world units.
    Vec2 ReferenceWorld() const;
};

}  // namespace corvel
