#pragma once
// The scripted tutorial on the real board: each step pre-fills the board, deals fixed pieces,
// locks everything but the taught move, marks the target cells and animates the helping hand.
// The round (GamePlayer) reaches it through its shared instance while it lives.
//
//   Tutorial::Build(playScreen);   // once, with the play screen, before its first frame
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "puzzle/Bitboard.h"
#include "puzzle/TutorialSteps.h"

namespace corvel {

class Button;
class Image;
class TutorialsSkip;

class Tutorial : public Component {
  public:
    static constexpr const char* kTypeName = "Tutorial";
    static inline GameValue<Tutorial*> ins;
    static constexpr const char* kErrorTip = "Please follow the tutorial.";
    static constexpr float kTipSeconds = 3.f;

    // ---- Scene parts (made by Build, or found by name at awake)
    GameObject* btnTutorialsBg = nullptr;  // full-screen touch catcher behind the tutorial
    TutorialsSkip* tutorialsSkip = nullptr;
    GameObject* helpHand = nullptr;
    GameObject* spinHandTip = nullptr;  // tap ripple shown with the tapping hand
    ObjectRef instruction;              // the step's line under the board
    std::string spBlockGuide;           // guide sprite of the target cells
    TweenPtr helpHandSeq;               // the hand's running animation
    TaskHandle endTutorialsCoroutine;   // the end sequence, once started

    // The tutorial's objects on the play screen: the touch catcher just below the board (so
    // the board, the tray and the tool row stay above it), and the hand and skip control on
    // a layer above everything. Returns the component (on the play screen object).
    static Tutorial* Build(GameObject& playScreen);

    void awake() override;
    void onDestroy() override;

    // ---- The sequence
    // (Re)starts the entry sequence: waits for the board and the loading screen, shows the
    // catcher and the skip control, waits 1 s and sets up the current step.
    void Help();
    // How often the sequence was (re)started by Help() in this run.
    int HelpStarts() const { return helpStarts_; }
    // Sets up the step "HelpStep" names (the round calls it after the refresh and the turn).
    void HelpNextStep();
    // Starts the end sequence (at most once per launch).
    void StartEndTutorials();
    // The player took a piece: the step's line has been read.
    void OnDragStarted();

    // ---- Board cells
    // Marks the empty guide cells of the current step.
    void SetHelpBlockShadow();
    // Locks the empty cells of rows first..first+extraRows x columns first..first+extraColumns.
    void Lock_Quadrel(int firstRow, int extraRows, int firstColumn, int extraColumns);
    void Unlock_All_Quadrel();
    // Fills the empty cells of that block directly: no points, no clearing.
    void Place_Object_2(int firstRow, int extraRows, int firstColumn, int extraColumns);

    // ---- The hand
    // Shows the current step's hand again, or hides it.
    void ShowTutorialsHelpHand(bool show);
    void Show_Help_Hand(bool show);
    // The dragging hand from one world point to another, repeated without end.
    void ShowHideHelpHand(bool show, Vec2 fromWorld, Vec2 toWorld);
    // The tapping hand with its ripple at a world point, repeated without end.
    void ShowHelpHandAnim(Vec2 world);
    void HideHelpAnim();

    // The tip "Please follow the tutorial." (3 s), unless a tip is showing.
    void ShowTutorialsError();

    // ---- Queries (tests, automation)
    bool Running() const;  // an entry, step or end sequence is under way
    bool Ended() const { return endStarted_; }
    bool IsCellLocked(int row, int column) const;
    BoardBits LockedCells() const { return locked_; }
    BoardBits GuideCells() const;  // cells showing the guide sprite
    bool HandShown() const;
    bool HandTapping() const { return tapping_; }
    bool RefreshPulsing() const;
    int StepShown() const { return shownStep_; }

  private:
    int helpStarts_ = 0;
    Task HelpSequence();
    Task HelpNextStepSequence();
    Task EndTutorials();
    void RunStepHand(const TutorialStep& step);
    // Board (from `board`), tray, open slots and locks of a step, then one frame for the
    // pieces to settle before the step counts as shown.
    Task LayOutStep(const TutorialStep& board, const TutorialStep& step, int index);
    void ApplyBoard(const TutorialStep& step);
    void ApplyTray(const TutorialStep& step);
    void ApplySlots(const TutorialStep& step);
    void ApplyLocks(const TutorialStep& step);
    void SetToolsInteractable(bool refresh, bool rotate);
    void StopToolAnimations();
    void StartRefreshPulse();
    void ShowTip(const char* term);
    static Vec2 SlotWorld(int slot);
    static Vec2 CellWorld(int row, int column);
    static Button* ToolButton(bool refresh);
    void WireSkip();

    TaskHandle helpTask_;
    TaskHandle stepTask_;
    BoardBits locked_ = 0;
    bool endStarted_ = false;
    bool tapping_ = false;
    int stepRuns_ = 0;    // step set-ups started, so the entry sequence can tell it was overtaken
    int shownStep_ = -1;  // the step whose hand and guide cells are shown
    double errorTipUntil_ = -1;
};

}  // namespace corvel
