/*
 * Keeps a ten by ten puzzle board as a list of cell records, dresses occupied cells with pooled
 * item visuals, and saves and restores the round. InitializeQuadrel collects the cell views into
 * blockCells, RebuildRecords derives BlockList from them, and the other methods read or change
 * those records. Item visuals come from pools registered in awake; a record refers to its item,
 * while the live lists let a reset return visuals to their pools. SaveRound reduces each record to
 * one cell code and resumeGame turns the codes back into records and visuals. InitializeQuadrel
 * has to run before a resume, because it also loads the score and tool counts that resumeGame
 * writes back.
 */
#include "puzzle/QuadrelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/RecordTransaction.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/BlockCell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/SavedRound.h"
#include "util/SceneTreeUtils.h"

namespace corvel {

namespace {

constexpr const char* kPoolButterfly = "Board.Butterfly";
constexpr const char* kPoolCoinSpark = "Board.CoinSpark";
constexpr const char* kPoolMoneySpark = "Board.MoneySpark";
constexpr const char* kPoolSmallSpark = "Board.SmallSpark";
constexpr const char* kPoolPlaceFx = "Board.PlaceFx";
constexpr const char* kPoolDesBlock = "Board.DesBlock";

GameObject* MakeImageObject(GameObject* parent, const std::string& name, const std::string& sprite,
                            Vec2 size) {
    GameObject* o = Engine::instance().scene().createObject(name, parent);
    o->setSize(size);
    auto* img = o->addComponent<Image>();
    img->sprite = sprite;
    // These images are decoration laid over cells, so they must not take touches; CellAt decides
    // what is under a point from the collider on the cell itself.
    img->raycastTarget = false;
    return o;
}

Image* ChildImage(GameObject& view, const char* name) {
    GameObject* o = view.find(name);
    return o ? o->getComponent<Image>() : nullptr;
}

// Draws one element at random and takes it out of the list, so repeated calls on the same list
// never return the same entry twice. The list must not be empty: the upper bound is size minus
// one, so four elements give an index from 0 to 3, but none would give a bound of -1. Callers
// check for empty first.
template <typename T>
T PickAndRemove(std::vector<T>& list) {
    const int i = Platform::instance().rng().rangeInt(0, static_cast<int>(list.size()) - 1);
    T picked = list[static_cast<std::size_t>(i)];
    list.erase(list.begin() + i);
    return picked;
}

}  // namespace

void QuadrelManager::awake() {
    ClaimSharedInstance(ins, this);
    RegisterPools();
}

void QuadrelManager::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void QuadrelManager::onApplicationFocus(bool focused) {
    if (!focused) SaveGame();
}

bool QuadrelManager::RewardClosed() {
    return ports::Operations().IsRewardClosed();
}

void QuadrelManager::RegisterPools() {
    // Registration happens once per manager; a second call leaves the existing factories alone.
    // The object names given below matter as much as the pool kinds, because DestroyItemForPool
    // picks the way back by name: butterflies, coins and money all answer to "LightSpot".
    if (poolsReady_) return;
    ObjectPool& pool = Engine::instance().pool();
    pool.registerFactory(kPoolGiftBox, [](GameObject* parent) {
        return MakeImageObject(parent, "GiftBox", PuzzleSprites::giftBox, {110, 110});
    });
    pool.registerFactory(kPoolGiftBoxPHP, [](GameObject* parent) {
        return MakeImageObject(parent, "GiftBox", PuzzleSprites::giftBoxPHP, {110, 110});
    });
    pool.registerFactory(kPoolButterfly, [](GameObject* parent) {
        GameObject* o = MakeImageObject(parent, "LightSpot", "butterfly", {90, 90});
        auto* anim = o->addComponent<SkeletonAnimation>();
        anim->setSkeleton("hudie", {{"hudie_fei", 0.5f}, {"hudie_loop", 1.0f}, {"hudie_disappear", 1.0f}});
        return o;
    });
    pool.registerFactory(kPoolCoinSpark, [](GameObject* parent) {
        return MakeImageObject(parent, "LightSpot", PuzzleSprites::coinSpark, {56, 56});
    });
    pool.registerFactory(kPoolMoneySpark, [](GameObject* parent) {
        return MakeImageObject(parent, "LightSpot", PuzzleSprites::moneySpark, {64, 48});
    });
    pool.registerFactory(kPoolSmallSpark, [](GameObject* parent) {
        return MakeImageObject(parent, "SmallSpark", PuzzleSprites::smallSpark, {30, 30});
    });
    pool.registerFactory(kPoolPlaceFx, [](GameObject* parent) {
        GameObject* o = Engine::instance().scene().createObject("PlaceFx", parent);
        auto* ps = o->addComponent<ParticleSystem>();
        ps->sprite = "place_fx";
        ps->burstCount = 8;
        ps->lifetime = 0.6f;
        ps->speedMin = 60;
        ps->speedMax = 160;
        ps->gravity = 0;
        return o;
    });
    pool.registerFactory(kPoolDesBlock, [](GameObject* parent) {
        GameObject* o = Engine::instance().scene().createObject("DesBlock", parent);
        auto* ps = o->addComponent<ParticleSystem>();
        ps->sprite = "block_shard";
        ps->burstCount = 10;
        return o;
    });
    poolsReady_ = true;
}

// Items go under the layer set by the scene while that object exists, and under the board
// otherwise, so creating an item never depends on the layers having been assigned.
GameObject* QuadrelManager::ItemParent(const ObjectRef& layer) {
    GameObject* p = layer.get();
    return p ? p : &gameObject();
}

// ---- Building

void QuadrelManager::InitializeQuadrel() {
    blockCells.clear();
    Scene& scene = Engine::instance().scene();
    for (int r = 0; r < TotalRows; ++r) {
        for (int c = 0; c < TotalColumns; ++c) {
            // Views are looked up by name in row-major order, and that order carries over into
            // blockCells and then into the record ids.
            GameObject* view = gameObject().find("Block_" + std::to_string(r) + "_" + std::to_string(c));
            if (!view) continue;  // a missing view is skipped; the board has fewer records
            BlockCell* cell = view->getComponent<BlockCell>();
            if (!cell) cell = view->addComponent<BlockCell>();
            if (!cell->imgBg) cell->imgBg = view->getComponent<Image>();
            if (cell->imgBg) cell->imgBg->sprite = blockImg;
            blockCells.push_back(cell);
            if (view->find("filledImg")) continue;  // built already (a second start-up)

            const Vec2 size = view->size();
            GameObject* filled = MakeImageObject(view, "filledImg", blockImg, size);
            filled->stretchToParent();
            GameObject* smoke = scene.createObject("CellSmoke", view);
            smoke->setSize(size);
            smoke->setActive(false);
            GameObject* tile = MakeImageObject(view, "huiMaoZhuaImg", huiMaoZhuaImg, size);
            // The paw and tip overlays stay active and are hidden by zero alpha, so showing them
            // is only a colour change. The highlight and the effect objects below are hidden by
            // deactivating them instead.
            tile->getComponent<Image>()->color = Color::white().withAlpha(0.f);
            GameObject* tipObj = MakeImageObject(view, "tipImg", tip, size);
            tipObj->getComponent<Image>()->color = Color::white().withAlpha(0.f);
            GameObject* glow = MakeImageObject(view, "baiMaoZhuaImg", PuzzleSprites::baiMaoZhua, size);
            glow->setLocalScale(0.5f);
            glow->setActive(false);
            GameObject* fx = scene.createObject("maoZhuaFx", view);
            fx->setSize(size);
            fx->addComponent<ParticleSystem>()->sprite = "clear_fx";
            fx->setLocalScale(0.25f);
            fx->setActive(false);
        }
    }
    // Records are rebuilt even when the children already existed, since they hold pointers to
    // those children. Passing false leaves the background and fill images as they are and resets
    // only the overlays.
    RebuildRecords(false);
    // These values are read now and held in members because the start of a round overwrites the
    // stored score. resumeGame later puts the held copies back, so reading them at that point
    // would be too late.
    savedRefreshCount = UserData::RefreshTimes();
    savedRotateCount = UserData::RotateTimes();
    saveScore = UserData::GetLastScoreByGameMode(GameModeName(GameMode::classic));
    savedButterflyScore = UserData::GetButterflyScore();
}

// Replaces all records with fresh ones, which drops fill flags and item references. Pointers into
// BlockList obtained earlier, from At, ById or NoItemBlocks, dangle after this call and must be
// fetched again.
void QuadrelManager::RebuildRecords(bool resetLooks) {
    BlockList.clear();
    BlockList.reserve(blockCells.size());
    int id = 0;
    for (BlockCell* cell : blockCells) {
        GameObject& view = cell->gameObject();
        BlockData d;
        // Ids count the views that were found, not the grid positions. On a full board, row 2
        // column 3 gets id 23; if one earlier view were absent it would get 22. That is why
        // resumeGame insists on a complete board before using ids as indexes into saved data.
        d.blockId = id++;
        d.rowId = cell->row;
        d.columnId = cell->col;
        d.cell = cell;
        d.block = cell->imgBg;
        d.filledImg = ChildImage(view, "filledImg");
        d.huiMaoZhuaImg = ChildImage(view, "huiMaoZhuaImg");
        d.tipImg = ChildImage(view, "tipImg");
        d.baiMaoZhuaImg = view.find("baiMaoZhuaImg");
        d.maoZhuaFx = view.find("maoZhuaFx");
        d.smoke = view.find("CellSmoke");
        cell->imgFill = d.filledImg;
        if (resetLooks) {
            if (cell->imgBg) {
                cell->imgBg->sprite = blockImg;
                cell->imgBg->color = Color::white();
            }
            ShowEmpty(d);
        } else {
            ResetOverlays(d);
        }
        if (d.maoZhuaFx) d.maoZhuaFx->setActive(false);
        BlockList.push_back(d);
    }
}

// Empties the board for a new round: records first, then the visuals. The new records no longer
// refer to any item, so the live lists are the only way left to find the visuals and hand them
// back.
void QuadrelManager::ReInitializeQuadrel() {
    RebuildRecords(true);
    for (auto* list : {&liveSpots_, &liveGiftBoxes_, &liveDesBlocks_}) {
        for (const ObjectRef& ref : *list) {
            if (GameObject* o = ref.get()) {
                // Tweens go first because their callbacks hold plain pointers to the visual; one
                // still running after the release could move or re-animate an object that the pool
                // has since given to another cell. The list is cleared after the loop, as erasing
                // entries inside it would break the iteration.
                Tweens::kill(*o);
                Engine::instance().pool().release(o);
            }
        }
        list->clear();
    }
    hasBox = false;
}

void QuadrelManager::ResetBlockGrid() {
    hasBox = false;
    reqBoxCount = 0;
    for (BlockData& d : BlockList) {
        // Filled cells keep their sprites and overlays; only empty ones lose leftover preview or
        // tip looks.
        if (d.isFilled) continue;
        if (d.filledImg) d.filledImg->sprite = blockImg;
        if (d.huiMaoZhuaImg) {
            d.huiMaoZhuaImg->sprite = huiMaoZhuaImg;
            d.huiMaoZhuaImg->color = d.huiMaoZhuaImg->color.withAlpha(0.f);
        }
        if (d.tipImg) {
            d.tipImg->sprite = tip;
            d.tipImg->color = d.tipImg->color.withAlpha(0.f);
        }
    }
}

// The returned pointers refer into BlockList, so they are good for immediate use only and must not
// be kept across a rebuild.
std::vector<BlockData*> QuadrelManager::NoItemBlocks() {
    std::vector<BlockData*> out;
    for (BlockData& d : BlockList)
        if (d.IsNoItem()) out.push_back(&d);
    return out;
}

// ---- Queries and looks

BoardBits QuadrelManager::Occupancy() const {
    BoardBits bits = 0;
    // Records outside the board are left out before CellId is formed, so a cell with a bad row or
    // column cannot set a bit that belongs to another cell.
    for (const BlockData& d : BlockList)
        if (d.isFilled && board::InBoard(d.rowId, d.columnId))
            bits |= board::Bit(board::CellId(d.rowId, d.columnId));
    return bits;
}

BlockData* QuadrelManager::At(int row, int column) {
    for (BlockData& d : BlockList)
        if (d.rowId == row && d.columnId == column) return &d;
    return nullptr;
}

BlockData* QuadrelManager::ById(int blockId) {
    // Records are row-major, so the id is the index when no view is missing.
    if (blockId >= 0 && blockId < static_cast<int>(BlockList.size()) &&
        BlockList[static_cast<std::size_t>(blockId)].blockId == blockId)
        return &BlockList[static_cast<std::size_t>(blockId)];
    for (BlockData& d : BlockList)
        if (d.blockId == blockId) return &d;
    return nullptr;
}

// Finding a record by row and column is not enough: the record must also hold this very cell, so a
// stray view with the same coordinates gives null rather than someone else's record.
BlockData* QuadrelManager::ForCell(const BlockCell* cell) {
    if (!cell) return nullptr;
    BlockData* d = At(cell->row, cell->col);
    return d && d->cell == cell ? d : nullptr;
}

BlockCell* QuadrelManager::CellAt(Vec2 world) const {
    // The touch areas tile the board at the cell pitch, so only the cell the point falls in and
    // its neighbours can hold it; the collider's own test decides among those. A drag asks this
    // on every move, and a walk over the whole scene for it cost more than the rest of a frame.
    const GameObject& boardObj = gameObject();
    if (!boardObj.activeInHierarchy() || !std::isfinite(world.x) || !std::isfinite(world.y)) return nullptr;
    const Vec2 local = boardObj.worldToLocal(world);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return nullptr;
    const float pitch = PuzzleLayout::kCellPitch;
    // The board's origin is its centre and y grows upwards while rows grow downwards, hence the
    // opposite signs. With ten columns, a point 4.6 pitches left of centre gives floor(-4.6 + 5) =
    // 0, the first column; a point 4.6 pitches above centre gives floor(5 - 4.6) = 0, the top row.
    const float fc = std::floor(local.x / pitch + TotalColumns / 2.f);
    const float fr = std::floor(TotalRows / 2.f - local.y / pitch);
    // Rejecting far points while the values are still floats keeps the casts below in range, since
    // converting a float too large for int is undefined. The margin matters: a point just outside
    // at column -1 or 10 can still lie in the collider of column 0 or 9, which the neighbour test
    // reaches.
    if (fc < -2 || fc > TotalColumns + 1 || fr < -2 || fr > TotalRows + 1) return nullptr;
    const int col = static_cast<int>(fc), row = static_cast<int>(fr);
    // Every match is compared with the best so far. Cells under one parent are ranked by sibling
    // index; under different parents the indexes cannot be compared, so the cell later in
    // blockCells wins.
    BlockCell* best = nullptr;
    for (BlockCell* cell : blockCells) {
        if (!cell || cell->row < row - 1 || cell->row > row + 1 || cell->col < col - 1 || cell->col > col + 1)
            continue;
        GameObject& o = cell->gameObject();
        if (o.isDestroyed() || !o.activeInHierarchy() || o.layer() != 0 || o.tag() != "BlockCell") continue;
        const BoxCollider2D* area = o.getComponent<BoxCollider2D>();
        if (!area || !area->enabled() || !area->containsWorld(world)) continue;
        // On a shared edge both cells hold the point: the one drawn later is on top.
        if (!best || o.parent() != best->gameObject().parent() ||
            o.siblingIndex() > best->gameObject().siblingIndex())
            best = cell;
    }
    return best;
}

// A record without a cell answers with the board's centre, so callers get a usable position
// without a null test.
Vec2 QuadrelManager::CellWorld(const BlockData& cell) const {
    return cell.cell ? cell.cell->gameObject().worldCenter() : gameObject().worldCenter();
}

void QuadrelManager::ShowEmpty(BlockData& d) {
    if (d.filledImg) {
        d.filledImg->sprite = blockImg;
        d.filledImg->color = Color::white();
    }
    ResetOverlays(d);
}

// The tween on the paw is stopped before its colour and scale are set, because a running fade or
// scaling would write its own values over them on the next frame.
void QuadrelManager::ResetOverlays(BlockData& d) {
    if (d.huiMaoZhuaImg) {
        Tweens::kill(d.huiMaoZhuaImg->gameObject());
        d.huiMaoZhuaImg->color = Color::white().withAlpha(0.f);
        d.huiMaoZhuaImg->gameObject().setLocalScale(1.f);
    }
    if (d.baiMaoZhuaImg) d.baiMaoZhuaImg->setActive(false);
}

void QuadrelManager::ShowOccupied(BlockData& d) {
    if (d.huiMaoZhuaImg) {
        d.huiMaoZhuaImg->sprite = huiMaoZhuaImg;
        d.huiMaoZhuaImg->color = Color::white();
        d.huiMaoZhuaImg->gameObject().setLocalScale(1.f);
    }
}

// Counts references whose object still exists. Everything handed out by TakeSpot is included, so
// sparks in flight and landing bursts count along with butterflies and coins.
std::size_t QuadrelManager::LiveSpotCount() const {
    std::size_t n = 0;
    for (const ObjectRef& r : liveSpots_)
        if (r.get()) ++n;
    return n;
}

// ---- Saving and resuming

void QuadrelManager::SaveGame() {
    GamePlayer* gp = GamePlayer::ins;
    if (!gp || gp->GetGameState() != GameState::Play) return;
    {
        // The inner braces end the transaction before Flush is called, so the round just written
        // is complete by then.
        RecordTransaction save;
        SaveRound();
    }
    // Going to the background mid-move keeps what the move has done so far.
    RecordTransaction::Flush();
    ports::Analytics().SetUserProperty("best_score",
                                       UserData::GetBestScoreByGameMode(GameModeName(GameMode::classic)));
}

void QuadrelManager::SaveRound() {
    GamePlayer* gp = GamePlayer::ins;
    if (!gp || gp->GetGameState() != GameState::Play) return;
    // This 1 marks a round in progress; ResumeAtEndOfFrame restores the board only when it finds
    // it.
    UserData::GameState(1);
    // Lines being cleared are saved as they will be when the clear ends: their points are in
    // the score already, and a resumed board must neither pay them again nor keep half of one.
    const BoardBits clearing = gp->ClearingCells();
    SavedBoard cells{};
    for (const BlockData& d : BlockList) {
        if (d.blockId < 0 || d.blockId >= board::kCells) continue;
        SavedCell& s = cells[static_cast<std::size_t>(d.blockId)];
        const bool cleared =
            board::InBoard(d.rowId, d.columnId) && board::Test(clearing, board::CellId(d.rowId, d.columnId));
        // The order of the tests decides what is kept: a cell being cleared is saved as empty even
        // though it is still filled, and a gift box wins over a light spot. A special coin has no
        // code of its own, so its cell is saved as Plain and comes back as an ordinary occupied
        // cell.
        if (!d.isFilled || cleared)
            s = SavedCell::Empty;
        else if (d.isGiftBox)
            s = SavedCell::GiftBox;
        else if (d.isLightSpot)
            s = SavedCell::LightSpot;
        else
            s = SavedCell::Plain;
    }
    UserData::GameData(SavedRound::EncodeGameData(cells));
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->SaveGame();
}

void QuadrelManager::ResumeGame() {
    Engine::instance().startCoroutine(&gameObject(), ResumeAtEndOfFrame());
}

// Chooses between restoring and starting afresh once the frame has ended. Both ways lead to the
// tray's ResumeGame, directly here or from within resumeGame, so it must not be called again after
// either.
Task QuadrelManager::ResumeAtEndOfFrame() {
    co_await EndOfFrame();
    if (UserData::GameState() == 1) {
        resumeGame();
        co_return;
    }
    if (GamePlayer* gp = GamePlayer::ins) {
        gp->Update_Tools_UI();
        gp->UpdateScoreData();
    }
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->ResumeGame();
}

bool QuadrelManager::resumeGame() {
    const auto saved = SavedRound::DecodeGameData(UserData::GameData());
    // Each record is matched to saved data by its id, so all board::kCells records must exist. An
    // empty string is the ordinary case of nothing saved and gives no warning; either way the
    // stored data is cleared and the tray still gets its resume call.
    if (!saved || BlockList.size() != static_cast<std::size_t>(board::kCells)) {
        if (!UserData::GameData().empty()) Debug::LogWarning("saved board unreadable; dealing afresh");
        UserData::GameData("");
        if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->ResumeGame();
        return false;
    }
    const bool rewardsOn = !RewardClosed();
    const bool php = I18NManager::area == Area::PHP;
    // The first pass settles the records alone, the second adds visuals. An item that no longer
    // applies loses only its flag: a saved gift box with rewards closed, or a light spot outside
    // the PHP area, still leaves the cell filled.
    for (BlockData& d : BlockList) {
        const SavedCell s = (*saved)[static_cast<std::size_t>(d.blockId)];
        if (s == SavedCell::Empty) continue;
        d.isFilled = d.isShadow = true;
        if (s == SavedCell::GiftBox && rewardsOn)
            d.isGiftBox = true;
        else if (s == SavedCell::LightSpot && php)
            d.isLightSpot = true;
    }
    for (BlockData& d : BlockList) {
        if (d.isFilled) {
            if (d.cell) d.cell->imgFill = d.filledImg;
            if (d.isGiftBox) {
                if (GameObject* box = CreateGiftBox()) {
                    box->setWorldPosition(CellWorld(d));
                    box->setLocalScale(0.75f);
                    d.giftBox = box;
                }
            } else if (d.isLightSpot) {
                if (GameObject* fly = TakeSpot(kPoolButterfly)) {
                    fly->setWorldPosition(CellWorld(d));
                    fly->setLocalScale(1.f);
                    if (auto* anim = fly->getComponent<SkeletonAnimation>())
                        anim->setAnimation(0, "hudie_loop", true);
                    d.lightSpot = fly;
                }
            }
            ShowOccupied(d);
        }
        if (d.maoZhuaFx) d.maoZhuaFx->setActive(true);
    }
    GamePlayer* gp = GamePlayer::ins;
    // Score and tool counts are put back before the interface updates further down. The tray
    // follows, and the move test is started last because it needs both the board and the hand in
    // place.
    if (gp) gp->Score = saveScore;
    // The round start wrote 0; the resumed round's score goes back in the record at once.
    UserData::SetLastScoreByGameMode(GameModeName(GameMode::classic), saveScore);
    UserData::RotateTimes(savedRotateCount);
    UserData::RefreshTimes(savedRefreshCount);
    if (gp) {
        gp->Update_Tools_UI();
        gp->UpdateScoreData();
    }
    if (QuadrelTrayMgr::ins) QuadrelTrayMgr::ins->ResumeGame();
    ports::ButterflyMeter().SetScore(savedButterflyScore);
    if (gp) Engine::instance().startCoroutine(&gameObject(), EndIfNoMove());
    return true;
}

// A round saved while its last clear was still running comes back before its move test; a hand
// that fits nowhere would leave it with no move and no end. The test waits for the loading
// screen, so the grey-out and the revive countdown are seen.
Task QuadrelManager::EndIfNoMove() {
    co_await WaitUntil([] { return ports::Shell().LoadingClosed(); });
    GamePlayer* gp = GamePlayer::ins;
    // The wait can span many frames, so the state is looked up again afterwards. If the round has
    // left Play, or a piece is being placed, the test is dropped rather than ending a round that
    // has moved on.
    if (!gp || gp->GetGameState() != GameState::Play || gp->IsPlacing()) co_return;
    if (!gp->CheckForRestObjectPlacing(true))
        Engine::instance().startCoroutine(&gp->gameObject(),
                                          gp->Load_Game_Over_Ami("No Space to fit any block!"));
}

// ---- Board items

GameObject* QuadrelManager::CreateGiftBox() {
    const char* kind = I18NManager::area == Area::PHP ? kPoolGiftBoxPHP : kPoolGiftBox;
    GameObject* box = Engine::instance().pool().get(kind, ItemParent(giftBoxLayer));
    if (!box) return nullptr;
    // The name is set on every take because DestroyItemForPool relies on it to recognise a gift
    // box.
    box->setName("GiftBox");
    box->setLocalScale(1.f);
    liveGiftBoxes_.push_back(box);
    hasBox = true;
    return box;
}

void QuadrelManager::CreateGiftForQuadrel(const std::vector<BlockData*>& cells) {
    if (RewardClosed()) return;
    // While a box is out, only every second request goes through: the first raises the count to 1
    // and returns, the second raises it to 2, resets it to 0 and carries on. Without a box, a
    // request passes at once.
    if (hasBox) {
        ++reqBoxCount;
        if (reqBoxCount < 2) return;
    }
    reqBoxCount = 0;
    ports::Sound().PlayAudio("ShowGiftBox");
    std::vector<BlockData*> candidates;
    for (BlockData* d : cells)
        if (d && d->IsNoItem()) candidates.push_back(d);
    if (candidates.empty()) return;
    BlockData* target = PickAndRemove(candidates);
    GameObject* box = CreateGiftBox();
    if (!box) return;
    box->setWorldPosition(CellWorld(*target));
    box->setLocalScale(0.75f);
    target->isGiftBox = true;
    target->giftBox = box;
}

// With no button in the scene the fallback is used, which turns the flight into a move on the
// spot: a butterfly starts at its own cell, and a collect spark ends where it began. The tweens
// still run and complete as usual.
Vec2 CollectBoxWorld(const QuadrelManager& board, Vec2 fallback) {
    GameObject* button = Engine::instance().scene().find("btn_collectBox", false);
    (void)board;
    return button ? button->worldCenter() : fallback;
}

void QuadrelManager::CreateLightSpotForQuadrel(int count) {
    std::vector<BlockData*> candidates = NoItemBlocks();
    Rng& rng = Platform::instance().rng();
    // Each pick leaves the candidate list, so no cell receives two butterflies. Asking for five
    // with three free cells makes three and stops.
    for (int n = 0; n < count && !candidates.empty(); ++n) {
        BlockData* target = PickAndRemove(candidates);
        GameObject* fly = TakeSpot(kPoolButterfly);
        if (!fly) return;
        // The record owns the butterfly from the moment it takes off, not from its landing up to a
        // second later, so a save or a clear during the flight already sees the item.
        target->isLightSpot = true;
        target->lightSpot = fly;
        const Vec2 to = CellWorld(*target);
        fly->setWorldPosition(CollectBoxWorld(*this, to));
        fly->setLocalScale(1.f);
        if (auto* anim = fly->getComponent<SkeletonAnimation>()) anim->setAnimation(0, "hudie_fei", false);
        SceneTreeUtils::Direction(*fly, to, Space::World);
        GameObject* f = fly;
        Tweens::moveWorld(*fly, to, 0.5f)->setDelay(rng.rangeFloat(0.f, 0.5f)).onComplete([f] {
            // Direction turned the butterfly towards its target for the flight; it is set upright
            // again before the looping animation starts.
            f->setLocalRotation(0.f);
            if (auto* anim = f->getComponent<SkeletonAnimation>()) anim->setAnimation(0, "hudie_loop", true);
        });
    }
}

void QuadrelManager::CreateSpeCoinForBlock(Vec2 startWorld, int count) {
    if (RewardClosed()) {
        Debug::Log("激励卡没有开启");
        return;
    }
    std::vector<BlockData*> candidates = NoItemBlocks();
    Rng& rng = Platform::instance().rng();
    for (int n = 0; n < count && !candidates.empty(); ++n) {
        // Permission is asked once per coin, before a cell is chosen. A refusal ends the batch,
        // and coins already launched stay.
        if (!ports::PiggyBank().GenSpeCoin()) return;
        BlockData* target = PickAndRemove(candidates);
        GameObject* coin = CreateCoinLightSpot();
        if (!coin) return;
        target->isSpeCoin = true;
        target->speCoin = coin;
        coin->setWorldPosition(startWorld);
        coin->setLocalScale(0.7f);
        GameObject* c = coin;
        Tweens::moveWorld(*coin, CellWorld(*target), 0.5f)
            ->setDelay(rng.rangeFloat(0.f, 0.5f))
            .onComplete([c] {
                // The resting place is 23 units right and up of the cell's centre in the layer's
                // local space, so it can only be applied after the world-space move has finished;
                // earlier, the tween would overwrite it.
                c->setLocalPosition(c->localPosition() + Vec2{23, 23});
            });
    }
}

void QuadrelManager::DestroyGiftBox(GameObject* visual) {
    if (visual && visual->activeSelf() && Engine::instance().pool().isPooled(visual)) {
        Tweens::kill(*visual);
        Forget(liveGiftBoxes_, visual);
        Engine::instance().pool().release(visual);
    }
    hasBox = false;
}

// Clears the cell's flag and reference before releasing the visual, so no record points at a box
// the pool may hand out again. DestroyGiftBox alone does not touch the records, which leaves that
// to whoever calls it directly.
void QuadrelManager::ReturnGiftItem(GameObject* visual) {
    if (!visual) return;
    for (BlockData& d : BlockList)
        if (d.giftBox.get() == visual) {
            d.isGiftBox = false;
            d.giftBox = {};
        }
    DestroyGiftBox(visual);
}

// Also drops entries whose object is already gone, so the live lists do not fill up with dead
// references.
void QuadrelManager::Forget(std::vector<ObjectRef>& list, const GameObject* visual) {
    std::erase_if(list, [visual](const ObjectRef& r) { return !r.get() || r.get() == visual; });
}

void QuadrelManager::ReleaseSpot(GameObject* visual) {
    if (!visual || !visual->activeSelf()) return;
    Tweens::kill(*visual);
    Forget(liveSpots_, visual);
    Engine::instance().pool().release(visual);
}

// Sends a visual back by its name, so renaming a pooled object breaks its return; an unknown name
// is only logged and the object stays where it is. The delay applies to light spots alone, and
// gift boxes and block shards go back at once.
void QuadrelManager::DestroyItemForPool(GameObject* visual, float delay) {
    if (!visual) return;
    const std::string& name = visual->name();
    if (name == "GiftBox") {
        DestroyGiftBox(visual);
    } else if (name == "LightSpot") {
        if (delay > 0) {
            // The delayed call holds an ObjectRef instead of a plain pointer because the visual
            // may be destroyed while it waits. ReleaseSpot accepts the resulting null and does
            // nothing.
            ObjectRef ref(visual);
            Tweens::delayedCall(delay, [this, ref] { ReleaseSpot(ref.get()); })->setTarget(visual);
        } else {
            ReleaseSpot(visual);
        }
    } else if (name == "DesBlock") {
        Tweens::kill(*visual);
        Forget(liveDesBlocks_, visual);
        Engine::instance().pool().release(visual);
    } else {
        Debug::LogError("未匹配到指定到对象池：" + name);
    }
}

GameObject* QuadrelManager::TakeSpot(const std::string& kind) {
    GameObject* o = Engine::instance().pool().get(kind, ItemParent(spotLayer));
    if (!o) return nullptr;
    // A reused visual still carries what its last user set, such as a coin's 0.7 scale or a
    // butterfly's flight rotation, so both are reset on each take.
    o->setLocalScale(1.f);
    o->setLocalRotation(0.f);
    liveSpots_.push_back(o);
    return o;
}

GameObject* QuadrelManager::CreateCoinLightSpot() {
    GameObject* o = TakeSpot(kPoolCoinSpark);
    if (o) o->setName("LightSpot");
    return o;
}

GameObject* QuadrelManager::CreateMoneyLightSpot() {
    GameObject* o = TakeSpot(kPoolMoneySpark);
    if (o) o->setName("LightSpot");
    return o;
}

// Sends one spark to the collect button, starting after a random delay of up to half a second. The
// spark is back in its pool before onArrive runs, and onArrive is tied to the landing, so it is
// not called when the pool has no spark to give.
void QuadrelManager::CreateSmallLightSpotForCollect(Vec2 startWorld, std::function<void()> onArrive) {
    GameObject* spark = TakeSpot(kPoolSmallSpark);
    if (!spark) return;
    spark->setWorldPosition(startWorld);
    GameObject* s = spark;
    Tweens::moveWorld(*spark, CollectBoxWorld(*this, startWorld), 0.5f)
        ->setEase(Ease::Linear)
        .setDelay(Platform::instance().rng().rangeFloat(0.f, 0.5f))
        .onComplete([this, s, onArrive] {
            ReleaseSpot(s);
            if (onArrive) onArrive();
        });
}

void QuadrelManager::PlayPlaceEffect(const BlockData& cell) {
    GameObject* fx = TakeSpot(kPoolPlaceFx);
    if (!fx) return;
    fx->setWorldPosition(CellWorld(cell));
    if (auto* ps = fx->getComponent<ParticleSystem>()) ps->play();
    ObjectRef ref(fx);
    // The burst is created with a particle lifetime of 0.6, so it has faded well before this
    // returns the object. The call is targeted at the effect so that killing its tweens on a board
    // reset covers it too.
    Tweens::delayedCall(1.5f, [this, ref] { ReleaseSpot(ref.get()); })->setTarget(fx);
}

}  // namespace corvel
