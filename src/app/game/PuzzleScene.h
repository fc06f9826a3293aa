#pragma once
// Builds the play screen's scene in code (1080 x 1920 reference layout):
//
//   MainCamera (ShakeCamera)
//   GameController, UndoManager
//   GamePlay                      the screen on the controller's window stack
//     GamePlayer                  round controller; its own image is the play area's touch catcher
//       Header                    txtBestScore, txtScore, txtMaxinumTip, txtScorePopup, CoinIcon,
//                                 MoneyIcon, btn_collectBox, btn_piggyBank, PiggyTip
//       QuadrelManager            the board: Block_<row>_<column> x 100 (tag "BlockCell")
//       GiftBoxLayer, SpotLayer   board items
//       GrayLeft/Right/Top/Bottom the grey-out panels
//       QuadrelTrayMgr            objcontainer_0..2 (tag "BlockContainer") with imgRotate
//       ToolRow                   btn_rotate, btn_refresh (each with Text and AdTips), btn_undo,
//                                 InteractiveSlot (the interactive-ad icon's anchor)
//       rotateIcon_0..2, EncouragingTips, helpHand, spinHandTip
//       DarkMask
//       GameOver_Revive           Title, TipText, CountDown (Fill, Pointer, Light, Number),
//                                 btn_revive, btn_no
//       GameOver                  Title, Trophy (NewScore/NewScoreText), ScoreText, BestText,
//                                 Confetti_0/1, RetryGroup (btn_retry, btn_no)
#include <string>

namespace corvel {

class GameObject;

// Builds the scene under `parent` (the scene root when null). The piece catalogue is read from
// the asset folder; a broken or missing catalogue builds nothing and returns false with the
// loader's message. The round starts on the next frame.
bool BuildPuzzleScene(std::string* error, GameObject* parent = nullptr);

}  // namespace corvel
