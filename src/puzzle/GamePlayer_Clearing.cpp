// GamePlayer: complete lines, their clearing waves and payouts, score, banners, combo window.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Tweens.h"
#include "player/GameConfig.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Credit.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/ShakeCamera.h"
#include "puzzle/Tutorial.h"
#include "util/Math.h"

namespace corvel {

namespace {

// Empties the completed lines of a placement and pays for them: score, cash, sparks, praise banner
// and combo window. Check_For_Row_Column drives it, awaited by Place_Object after chkBlocks has
// been filled. It finds the lines, scores them as one move, then runs ClearLine for each in turn,
// which passes its cells to ClearCell and from there to the light spot and special coin handlers.
// The move's results collect in building_, which is copied to lastClearing_ at the end. Much of
// the show runs on in tweens and delayed calls after the coroutine has finished.
bool RewardsOn() {
    return !ports::Operations().IsRewardClosed();
}

}  // namespace

// ---- Score

void GamePlayer::Update_Score(int delta) {
    // The old value is kept as the start of the count-up. The addition saturates, so a huge score
    // stops at the limit instead of wrapping.
    const int old = Score;
    Score = SaturatingAdd(Score, delta);
    // Score is stored at once and not when the count-up ends, so the animation below is display
    // only and a missing txtScore loses nothing.
    UserData::SetLastScoreByGameMode(GameModeName(GamePlayMode), Score);
    // Tutorial points and points earned while rewards are closed do not feed a meter. Otherwise
    // one meter gets the delta, chosen by area.
    if (!InTutorial() && RewardsOn()) {
        if (I18NManager::area == Area::PHP)
            ports::StageGift().AddScore(delta);
        else
            ports::ButterflyMeter().AddScore(delta);
    }
    if (!txtScore) return;
    GameObject& t = txtScore->gameObject();
    // A count-up from an earlier call may still be running; two of them would write different
    // numbers into the same text. Place_Object and the clear can both add points within one move,
    // so this is the normal case.
    Tweens::kill(t);
    t.setLocalScale(1.2f);
    Text* text = txtScore;
    const int final = Score;
    Tweens::counter(t, old, final, 1.f, [text](int v) { text->text = std::to_string(v); })
        ->setEase(Ease::Linear)
        .onComplete([text, &t, final] {
            text->text = std::to_string(final);
            t.setLocalScale(1.f);
        });
}

// Writes the texts directly, without the count-up of Update_Score. A score equal to the best also
// takes the branch, which stores the same number again.
void GamePlayer::UpdateScoreData() {
    if (Score >= BestScore) {
        BestScore = Score;
        UserData::SetBestScoreByGameMode(GameModeName(GamePlayMode), BestScore);
    }
    if (txtScore) txtScore->text = std::to_string(Score);
    if (txtBestScore) txtBestScore->text = Tr("Best : ") + std::to_string(BestScore);
}

// ---- Banners and combo

std::string GamePlayer::BannerCaption(const std::string& animName) {
    // The number after "combo" is one lower than the multiplier shown: "combo1" gives 1 + 1, so
    // "Combo x2". A missing or zero number is raised to 1 first and also shows x2.
    if (animName.rfind("combo", 0) == 0) {
        const int n = std::max(1, std::atoi(animName.c_str() + 5)) + 1;
        return LocalizationManager::Format(Tr("Combo x{0}"), {std::to_string(n)});
    }
    if (animName.empty()) return {};
    std::string term = animName;
    term[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(term[0])));
    return Tr(term + "!");
}

// Must run before Start_Continuity_Eliminate_Line for the same clear, because it reads the combo
// state left by the earlier clears. A single line outside a combo gets no banner; inside a combo
// even one line does.
void GamePlayer::Show_Encouraging_Tips(int lines) {
    if (lines <= 1 && !isContinuityEliminateLine) return;
    const EncouragingTips* entry = nullptr;
    if (isContinuityEliminateLine) {
        if (!continuityEliminateLine.empty()) {
            // The counter is 0 at the second clear of a combo and grows by one per clear. Past the
            // end of the list the last entry repeats: with 4 entries, a counter of 6 picks index
            // 3.
            const int i = std::clamp(continuityEliminateLineTimes, 0,
                                     static_cast<int>(continuityEliminateLine.size()) - 1);
            entry = &continuityEliminateLine[static_cast<std::size_t>(i)];
        }
    } else {
        // Exactly two lines draw from the first pool; three or more share the second. The lines <=
        // 1 case has already left above.
        const auto& pool = lines == 2 ? encouragingTips_2 : encouragingTips_3;
        if (!pool.empty())
            entry = &pool[static_cast<std::size_t>(Math::Random(0, static_cast<int>(pool.size()) - 1))];
    }
    if (!entry || !encouragingTips) return;
    if (!encouragingTips->hasAnimation(entry->animName)) {
        // Without its animation the banner would never finish and hide.
        Debug::LogWarning("encouraging banner has no animation " + entry->animName);
        // Leaves before bannerShown_ is set, so the clearing report names no banner either.
        return;
    }
    GameObject& banner = encouragingTips->gameObject();
    banner.setActive(true);
    // Stops the rise of a banner that is still on screen, so that it does not pull the new one
    // away from the centre.
    Tweens::kill(banner);
    encouragingTips->caption = BannerCaption(entry->animName);
    encouragingTips->setAnimation(0, entry->animName, false);
    PlayCue(entry->ac);
    banner.setWorldPosition({0, 0});
    Tweens::moveWorld(banner, {0, WorldUnit()}, 2.f);
    SkeletonAnimation* anim = encouragingTips;
    const std::string name = entry->animName;
    // Only the end of the animation started here hides the banner; a completion reported for
    // another name is ignored.
    anim->onComplete = [anim, name](int, const std::string& done) {
        if (done != name) return;
        SkeletonAnimation* a = anim;  // the closure goes away with the next line
        a->onComplete = nullptr;
        a->gameObject().setActive(false);
    };
    // Check_For_Row_Column empties this before each clear and copies it into the report
    // afterwards.
    bannerShown_ = entry->animName;
}

// Opens the combo window, or extends it by a fresh 5 seconds. The counter goes from -1 to 0 on the
// first clear, so with clears 3 seconds apart the first shows no combo banner, the second uses
// entry 0 and the third entry 1.
void GamePlayer::Start_Continuity_Eliminate_Line() {
    isContinuityEliminateLine = true;
    ++continuityEliminateLineTimes;
    TimerService& timers = Engine::instance().timers();
    // The earlier timer has to go, or it would close the window 5 seconds after the previous clear
    // instead of after this one.
    if (startContinuityEliminateLineTimer) timers.Cancel(startContinuityEliminateLineTimer);
    startContinuityEliminateLineTimer = timers.Register(5.0, [this] {
        startContinuityEliminateLineTimer = 0;
        isContinuityEliminateLine = false;
        continuityEliminateLineTimes = -1;
    });
}

// ---- Clearing

void GamePlayer::LaunchSpark(GameObject* spark, Vec2 fromWorld, float radius, Vec2 targetWorld,
                             std::function<void()> onArrive) {
    // Without a spark nothing flies and onArrive is not called, so a payout placed in it does not
    // happen.
    if (!spark) return;
    Rng& rng = Platform::instance().rng();
    spark->setWorldPosition(fromWorld);
    const float angle = rng.rangeFloat(0.f, 6.2831853f);
    // The square root spreads the landing points evenly over the disc; a plain random factor would
    // crowd them near the centre. With radius 150 and a draw of 0.25 the spark lands 75 away.
    const float r = radius * std::sqrt(rng.rangeFloat(0.f, 1.f));
    const Vec2 jump = fromWorld + Vec2{std::cos(angle) * r, std::sin(angle) * r};
    const float delay = rng.rangeFloat(0.05f, 0.2f);
    // Flight time follows distance at 10 world units per second, so a target 5 world units away
    // takes 0.5 seconds.
    const float flight = (targetWorld - jump).length() / WorldUnit() / 10.f;
    auto seq = Tweens::sequence();
    seq->append(Tweens::moveWorld(*spark, jump, 1.f)->setEase(Ease::OutBack));
    seq->appendInterval(delay);
    seq->append(Tweens::moveWorld(*spark, targetWorld, flight)->setEase(Ease::Linear));
    seq->appendCallback([onArrive] {
        if (onArrive) onArrive();
    });
    seq->setTarget(spark);
}

void GamePlayer::ClearLightSpot(BlockData& cell) {
    Debug::Log("消除光点");
    QuadrelManager* boardMgr = QuadrelManager::ins;
    GameObject* visual = cell.lightSpot.get();
    // The cell forgets its light spot before anything else, so a second pass over it finds nothing
    // to pay. The visual pointer was taken first because the reference is emptied here.
    cell.isLightSpot = false;
    cell.lightSpot = {};
    if (!visual || !boardMgr) return;
    PlayCue("DestroyLightSpot");
    if (auto* anim = visual->getComponent<SkeletonAnimation>())
        anim->setAnimation(0, "hudie_disappear", false);
    // The 2 second delay keeps the visual alive while its disappear animation plays.
    boardMgr->DestroyItemForPool(visual, 2.f);
    const LightPort& tier = GameConfig::GetLightSpotTier(UserData::Money());
    // How many sparks of each kind appear is drawn from the tier for the player's current money;
    // the last argument tells the draw that rewards are closed.
    const LightSpotPickups pickups = GameConfig::DrawLightSpotPickups(tier, !RewardsOn());
    const Vec2 from = visual->worldCenter();
    const Vec2 moneyIcon = WorldOfObject("MoneyIcon", {0, 900});
    const Vec2 coinIcon = WorldOfObject("CoinIcon", {0, 900});
    for (int i = 0; i < pickups.money; ++i) {
        GameObject* spark = boardMgr->CreateMoneyLightSpot();
        // The callback runs after the flight, when the object may be gone, so it holds a reference
        // and asks again on arrival. The payout does not depend on the spark still being there.
        ObjectRef ref(spark);
        LaunchSpark(spark, from, 150.f, moneyIcon, [this, ref] {
            if (GameObject* s = ref.get()) QuadrelManager::ins->DestroyItemForPool(s, 0);
            ports::Header().CurrencyShake("money");
            RewardGrant spark{kLightSpotPayout};
            // Each money spark pays 1 when it lands, so 3 sparks make three grants. This money is
            // not added to building_.cash, which counts line cash only.
            spark.payout.money = 1;
            spark.counterDelay = 0.5f;
            ports::Credit().Grant(spark);
            PlayCue("AddMoney");
        });
    }
    for (int i = 0; i < pickups.coin; ++i) {
        GameObject* spark = boardMgr->CreateCoinLightSpot();
        ObjectRef ref(spark);
        LaunchSpark(spark, from, 100.f, coinIcon, [this, ref] {
            if (GameObject* s = ref.get()) QuadrelManager::ins->DestroyItemForPool(s, 0);
            ports::Header().CurrencyShake("coin");
            RewardGrant spark{kLightSpotPayout};
            // Each coin spark pays 5, so a draw of 3 gives 15 coins in three grants.
            spark.payout.coins = 5;
            spark.counterDelay = 0.5f;
            ports::Credit().Grant(spark);
            PlayCue("AddCoin");
        });
    }
    ports::Analytics().TrackEvent("TriggerReward", nlohmann::json{{"Step", "GiveReward"},
                                                                  {"From", "destory_lightspot"},
                                                                  {"RewardValueType", "MoneyAndCoin"}});
}

void GamePlayer::ClearSpecialCoin(BlockData& cell) {
    Debug::Log("消除特殊金币");
    QuadrelManager* boardMgr = QuadrelManager::ins;
    GameObject* visual = cell.speCoin.get();
    cell.isSpeCoin = false;
    cell.speCoin = {};
    if (!visual || !boardMgr) return;
    // Only coins with a visual count. Check_For_Row_Column resets the counter before the waves and
    // pays the piggy bank from it after them.
    ++spcCoinNum_;
    PlayCue("DestroyLightSpot");
    // The position is read before the visual goes back to the pool, as the spark starts from it.
    const Vec2 from = visual->worldCenter();
    boardMgr->DestroyItemForPool(visual, 0.1f);
    GameObject* spark = boardMgr->CreateCoinLightSpot();
    if (spark) {
        const Vec2 piggy = WorldOfObject("btn_piggyBank", {0, 900});
        Rng& rng = Platform::instance().rng();
        spark->setWorldPosition(from);
        const float angle = rng.rangeFloat(0.f, 6.2831853f);
        const float r = 100.f * std::sqrt(rng.rangeFloat(0.f, 1.f));
        const Vec2 jump = from + Vec2{std::cos(angle) * r, std::sin(angle) * r};
        const float delay = rng.rangeFloat(0.05f, 0.2f);
        const float flight = (piggy - jump).length() / WorldUnit() / 10.f;
        // Keeps the longest flight plus pause among this clear's coins; the piggy bank button
        // waits that long before it swells.
        spcCoinDt_ = std::max(spcCoinDt_, flight + delay);
        ObjectRef ref(spark);
        auto seq = Tweens::sequence();
        seq->append(Tweens::moveWorld(*spark, jump, 1.f)->setEase(Ease::OutBack));
        seq->appendInterval(delay);
        seq->append(Tweens::moveWorld(*spark, piggy, flight)->setEase(Ease::Linear));
        // Arrival only plays the cue and returns the spark. The coins themselves are credited once
        // for the whole clear in Check_For_Row_Column.
        seq->appendCallback([this, ref] {
            PlayCue("AddCoin");
            if (GameObject* s = ref.get()) QuadrelManager::ins->DestroyItemForPool(s, 0);
        });
        seq->setTarget(spark);
    }
    ports::Analytics().TrackEvent(
        "PiggyBank",
        nlohmann::json{{"Step", "collect"}, {"From", "destory_specoin"}, {"RewardValueType", "Coin"}});
}

// Empties one cell. The board data changes at once while the tile shrinks later, so code that
// reads occupancy during the wave already sees the cell as free. runningDelay is shared along the
// line and grows with each call.
void GamePlayer::ClearCell(BlockData& cell, float& runningDelay, bool tutorial) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    const bool rewardsOn = RewardsOn();
    const bool php = I18NManager::area == Area::PHP;
    const Vec2 where = boardMgr->CellWorld(cell);
    cell.isFilled = false;
    if (cell.filledImg) cell.filledImg->sprite = boardMgr->blockImg;
    if (cell.baiMaoZhuaImg) cell.baiMaoZhuaImg->setActive(false);
    if (Image* tile = cell.huiMaoZhuaImg) {
        GameObject& t = tile->gameObject();
        GameObject* fx = cell.maoZhuaFx;
        // Ends a scale tween still on the tile, such as the pop from Place_Object, which would
        // fight with the shrink.
        Tweens::kill(t);
        Tweens::scale(t, 0.f, 0.5f)
            ->setDelay(runningDelay)
            .onStart([fx] {
                if (!fx) return;
                fx->setActive(true);
                if (auto* ps = fx->getComponent<ParticleSystem>()) ps->play();
            })
            .onComplete([tile, &t, where, rewardsOn, php, tutorial] {
                // The tile is hidden by alpha and gets its full scale back, so it is ready for
                // reuse; Place_Object makes it opaque again by setting the colour to white.
                tile->color = tile->color.withAlpha(0.f);
                t.setLocalScale(1.f);
                if (php && !tutorial && rewardsOn) ports::StageGift().FlowersToTarget(where, 5);
            });
    }
    // Each further cell starts its shrink 0.03 seconds later, so the tenth has a delay of 0.27, on
    // top of the frame ClearLine waits between cells.
    runningDelay += 0.03f;
    if (php && !tutorial) boardMgr->CreateSmallLightSpotForCollect(where, nullptr);

    // Either the flag or the object is enough to enter, and both are reset below, so the two
    // cannot disagree afterwards. The wheel comes only for a box that is visible.
    if (cell.isGiftBox || cell.giftBox) {
        Debug::Log("消除礼品盒");
        GameObject* box = cell.giftBox.get();
        if (box && box->activeInHierarchy()) {
            boardMgr->DestroyGiftBox(box);
            ++wheelsComing_;  // the round's end waits for it
            Tweens::delayedCall(0.5f, [this] {
                // The count falls in the same step that asks for the wheel, so it covers just the
                // half second in between.
                --wheelsComing_;
                ports::Wheel().Show(TurnplateFrom::gamePlay_clear_blockGiftBox);
            })->setTarget(&gameObject());
        }
        cell.isGiftBox = false;
        cell.giftBox = {};
    }
    if (cell.isLightSpot || cell.lightSpot) ClearLightSpot(cell);
    if (cell.isSpeCoin || cell.speCoin) ClearSpecialCoin(cell);

    if (!tutorial && rewardsOn && !php) {
        Tweens::delayedCall(Platform::instance().rng().rangeFloat(0.f, 0.5f), [where] {
            ports::ButterflyMeter().GoldenButterflyToMeter(where);
        })->setTarget(&gameObject());
    }
}

Task GamePlayer::ClearLine(const FullLine& line, int totalLines, Vec2 firstPlacedWorld,
                           std::vector<int>& wave) {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    // Read once before the first wait, so the whole line is handled as tutorial or normal play
    // even if the state changes meanwhile.
    const bool tutorial = InTutorial();
    PlayCue("EliminateLine");
    co_await WaitSeconds(0.1);
    float runningDelay = 0.f;
    // A line has ten cells in clearing order; the last one is where a new special coin may start
    // from.
    const int lastCell = line.order[9];
    const Vec2 coinStart =
        boardMgr->ById(lastCell) ? boardMgr->CellWorld(*boardMgr->ById(lastCell)) : firstPlacedWorld;
    for (int id : line.order) {
        if (BlockData* cell = boardMgr->ById(id)) {
            ClearCell(*cell, runningDelay, tutorial);
            wave.push_back(id);
        }
        // One cell per frame spreads the effects and the object creation over ten frames.
        co_await EndOfFrame();
    }
    const bool rewardsOn = RewardsOn();
    const bool php = I18NManager::area == Area::PHP;
    if (!tutorial && rewardsOn && !php) {
        ports::ButterflyMeter().KillProgressAnim();
        const BlockData* fifth = boardMgr->ById(line.order[4]);
        const Vec2 from = fifth ? boardMgr->CellWorld(*fifth) : firstPlacedWorld;
        ports::ButterflyMeter().GoldenButterflyToMeter(from);
        ports::RewardEffects().ScoreTokenToScoreText(from);
        // The cash grows with the number of lines in the move and is drawn again for each line:
        // with 2 lines, each line draws from 2 to 4.
        const int m = Math::Random(totalLines, 2 * totalLines);
        RewardGrant lines{kLineCashPayout};
        lines.payout.money = m;
        // Adds what the grant reports as paid, not the amount asked for, so the report matches the
        // balance.
        building_.cash += ports::Credit().Grant(lines).paid.money;
        Tweens::delayedCall(0.3f, [firstPlacedWorld, m] {
            ports::RewardEffects().BoardMoneyText(firstPlacedWorld, m);
            ports::RewardEffects().MoneyBurst(firstPlacedWorld, m * 20,
                                              [] { ports::Header().CurrencyShake("money"); });
        })->setTarget(&gameObject());
    }
    if (!tutorial) {
        if (rewardsOn) boardMgr->CreateSpeCoinForBlock(coinStart, 1);
        if (php) {
            Tweens::delayedCall(1.f, [this] {
                // A box that is busy after the second's delay skips this line altogether: no cue,
                // no count and no advance.
                if (!ports::CollectBox().IsIdle()) return;
                PlayCue("CollectBox_collect");
                ++roundeliminateTimes_collectbox;
                ports::CollectBox().Advance();
            })->setTarget(&gameObject());
        }
    }
}

// Expects chkBlocks to hold the cells just filled. It resets the report first, so after it returns
// building_ describes this move alone, with zeros when no line was complete.
Task GamePlayer::Check_For_Row_Column() {
    QuadrelManager* boardMgr = QuadrelManager::ins;
    QuadrelTrayMgr* tray = QuadrelTrayMgr::ins;
    building_ = ClearingReport{};
    bannerShown_.clear();
    if (!boardMgr) co_return;
    const bool tutorial = InTutorial();
    std::vector<int> placed;
    for (const BlockData* d : chkBlocks) placed.push_back(board::CellId(d->rowId, d->columnId));
    const FullLines lines =
        PuzzleRules::FindFullLines(boardMgr->Occupancy(), placed.data(), static_cast<int>(placed.size()));
    const int L = lines.count;
    if (L > 0) {
        // The points are worked out once for all lines together and added before the waves start,
        // so the score moves while the cells are still emptying.
        const int points = PuzzleRules::ClearPoints(L);
        building_.lines = L;
        building_.points = points;
        Update_Score(points);
        ShowScorePopup(points);
        if (L >= 2 && shakeCamera) {
            // Turning the component off and on gives a fresh enable even if an earlier shake left
            // it enabled.
            shakeCamera->setEnabled(false);
            shakeCamera->setEnabled(true);
            building_.shake = true;
        }
    }
    // The slots stay locked while the waves run, and onBeginDrag refuses a locked slot, so no
    // piece can be lifted over a half-cleared board. The tutorial does not lock them.
    if (!tutorial && tray) tray->Lock_All_Quadrel(true);
    if (L > 0) {
        isEliminating = true;
        clearingCells_ = lines.cells;
        spcCoinNum_ = 0;
        spcCoinDt_ = 0;
        const Vec2 firstPlaced = chkBlocks.empty() ? boardMgr->gameObject().worldCenter()
                                                   : boardMgr->CellWorld(*chkBlocks.front());
        for (int i = 0; i < L; ++i) {
            building_.waves.emplace_back();
            // Lines are emptied one after another. The reference to the last wave stays valid
            // because the next one is added only when this call has finished.
            co_await ClearLine(lines.lines[static_cast<std::size_t>(i)], L, firstPlaced,
                               building_.waves.back());
        }
        // Special coins go to the piggy bank.
        if (spcCoinNum_ > 0) {
            // Copies, because the call below runs a second later and the next clear resets the
            // members.
            const int coins = spcCoinNum_;
            const float dt = spcCoinDt_;
            GameObject* button = Engine::instance().scene().find("btn_piggyBank", false);
            GameObject* tipObj = Engine::instance().scene().find("PiggyTip", false);
            if (button) Tweens::scale(*button, 1.f, 0.1f)->setDelay(0.9f);
            Tweens::delayedCall(1.0f, [coins, tipObj] {
                // Each special coin is worth 100 in the piggy bank, while the tip shows the number
                // of coins: 3 coins collect 300 and read "3".
                ports::PiggyBank().CollectCoin(coins * 100);
                if (!tipObj) return;
                Tweens::kill(*tipObj);
                tipObj->setActive(true);
                if (Text* t = tipObj->getComponent<Text>()) {
                    t->text = std::to_string(coins);
                    t->color = t->color.withAlpha(0.f);
                    auto seq = Tweens::sequence();
                    seq->append(Tweens::fade(*t, 1.f, 0.2f));
                    seq->join(Tweens::moveLocalBy(*tipObj, {0, 30}, 1.f));
                    // Set at a fixed time, so the fade-out runs from 0.7 to 0.9 seconds, inside
                    // the one second rise.
                    seq->insert(0.7f, Tweens::fade(*t, 0.f, 0.2f));
                    seq->appendCallback([tipObj] {
                        tipObj->setActive(false);
                        tipObj->setLocalPosition(tipObj->localPosition() - Vec2{0, 30});
                    });
                    seq->setTarget(tipObj);
                }
            })->setTarget(&gameObject());
            if (button) {
                auto swell = Tweens::sequence();
                swell->appendInterval(dt);
                swell->append(Tweens::scale(*button, 1.1f, 0.2f)->setEase(Ease::OutSine));
                swell->appendInterval(0.5f);
                swell->append(Tweens::scale(*button, 1.f, 0.2f));
                swell->setTarget(button);
            }
        }
        // First clears for analytics, or the tutorial's next step.
        if (!tutorial) {
            // The else chain uses up one flag per clearing move, so the three properties are
            // reported by three separate moves, however many lines each one clears.
            if (UserData::first_eliminate_1()) {
                ports::Analytics().SetUserPropertyOnce("first_eliminate_1", true);
                UserData::first_eliminate_1(false);
            } else if (UserData::first_eliminate_2()) {
                ports::Analytics().SetUserPropertyOnce("first_eliminate_2", true);
                UserData::first_eliminate_2(false);
            } else if (UserData::first_eliminate_3()) {
                ports::Analytics().SetUserPropertyOnce("first_eliminate_3", true);
                UserData::first_eliminate_3(false);
            }
        } else {
            // The step is advanced before Help runs, so the tutorial continues from the new one.
            UserData::HelpStep(SaturatingAdd(UserData::HelpStep(), 1));
            if (Tutorial::ins) Tutorial::ins->Help();
        }
        // Praise and the combo window.
        Show_Encouraging_Tips(L);
        // Comes after the banner on purpose: started earlier, it would make the first clear look
        // like part of a combo.
        Start_Continuity_Eliminate_Line();
        isEliminating = false;
        clearingCells_ = 0;
    }
    // Runs for moves without a line too, since the lock above was set for them as well.
    if (!tutorial && tray) tray->Lock_All_Quadrel(false);
    building_.banner = bannerShown_;
    // Published in one piece at the end, so readers of LastClearing see the previous move's report
    // while a clear is running.
    lastClearing_ = building_;
}

}  // namespace corvel
