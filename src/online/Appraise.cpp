#include "online/Appraise.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "engine/UiBuild.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/RewardScreens.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "engine/UiBuild.h"
#include "util/UrlOpenerPort.h"

namespace corvel {

// Answers inside the call itself, with an error and no information, so a waiting ReviewFlowTask()
// gets nothing to launch.
void NullReviewFlow::requestReviewFlow(InfoHandler done) {
    detail::WarnUnwired("ReviewFlow", "requestReviewFlow");
    done(SimulatedReviewFlow::kErrNoInfo, std::nullopt);
}

void NullReviewFlow::launchReviewFlow(const ReviewInfo&, LaunchHandler done) {
    detail::WarnUnwired("ReviewFlow", "launchReviewFlow");
    done(SimulatedReviewFlow::kErrInvalidRequest);
}

bool RateButton::OnClick() {
    // The input gate: one press per half second.
    const double now = Engine::instance().time().unscaledTime();
    if (lastPress_ >= 0 && now - lastPress_ < kPressGapSeconds) return false;
    lastPress_ = now;
    ports::Sound().PlayAudio("ButtonClick");
    ++presses;
    // Its link is empty: there is no page to open (an empty address would open nothing anyway).
    if (link.empty()) {
        Debug::Log("RateButton: no link to open");
        return true;
    }
    if (!UrlOpenerPort::Get().open(link)) Debug::LogWarning("RateButton: not opened: " + link);
    return true;
}

Appraise* Appraise::Build(GameObject& parent) {
    Scene& scene = parent.scene();
    GameObject* root = scene.createObject(kObjectName, &parent);
    root->stretchToParent();
    auto* a = root->addComponent<Appraise>();

    GameObject* panel = scene.createObject("appraisePanel", root);
    panel->stretchToParent();
    auto* dim = panel->addComponent<Image>();
    dim->color = Color{0, 0, 0, 0.6f};  // blocks touches to the game below
    a->appraisePanel = panel;

    GameObject* group = scene.createObject("scaleGroup", panel);
    group->rect().sizeDelta = {900, 820};
    group->addComponent<Image>()->sprite = "panel";
    a->scaleGroup = group;
    // Clear of the close button in the corner, on one line in every language.
    Text* title = UiBuild::AddText(*group, "Title", Tr("Enjoying Corvel Puzzle?"), 64, {0, 290}, {660, 100});
    title->color = Color::rgb(0x5a3a1a);
    title->FitOnOneLine();
    Text* hint = UiBuild::AddText(*group, "Hint", Tr("Tap a star to rate us"), 44, {0, 180}, {820, 80});
    hint->color = Color::rgb(0x8a6a4a);
    hint->FitOnOneLine();

    GameObject* stars = scene.createObject("Stars", group);
    stars->setAnchoredPosition({0, 20});
    stars->rect().sizeDelta = {800, 150};
    for (int i = 0; i < 5; ++i) {
        GameObject* s =
            &UiBuild::AddButton(*stars, "Star", "star", {-320.f + 160.f * i, 0}, {140, 140})->gameObject();
        s->getComponent<Image>()->color = Color{0.35f, 0.35f, 0.45f, 1};
        auto* star = s->addComponent<Star>();
        GameObject* icon = scene.createObject("starIcon", s);
        icon->stretchToParent();
        auto* fill = icon->addComponent<Image>();
        fill->sprite = "star";
        fill->raycastTarget = false;
        star->starIcon = icon;
        a->starList.push_back(star);
        s->getComponent<Button>()->onClick.add([a, i] { a->ActiveStar(i); });
    }

    GameObject* submit =
        &UiBuild::AddButton(*group, "determineBtn", "btn_green", {0, -200}, {460, 150})->gameObject();
    UiBuild::AddText(*submit, "Text", Tr("Submit"), 56, {0, 0}, {400, 130})->FitOnOneLine();
    submit->getComponent<Button>()->onClick.add([a] { a->OnClickDetermineBtn(); });
    a->determineBtn = submit;

    GameObject* close =
        &UiBuild::AddButton(*group, "closeBtn", "btn_close", {400, 360}, {110, 110})->gameObject();
    close->getComponent<Button>()->onClick.add([a] { a->OnClickClose(); });
    a->closeBtn = close;

    GameObject* rate =
        &UiBuild::AddButton(*group, RateButton::kObjectName, "btn_plain", {0, -318}, {300, 70})->gameObject();
    UiBuild::AddText(*rate, "Text", Tr("Rate"), 38, {0, 0}, {280, 62})->FitOnOneLine();
    auto* rb = rate->addComponent<RateButton>();
    rate->getComponent<Button>()->onClick.add([rb] { rb->OnClick(); });

    panel->setActive(false);
    return a;
}

void Appraise::awake() {
    // The first instance keeps the shared pointer, and onDestroy() clears it only for that same
    // instance.
    if (!ins) ins = this;
}

void Appraise::onDestroy() {
    CancelCloseTimer();
    if (ins == this) ins = nullptr;
    RatingPort::Uninstall(this);
}

void Appraise::start() {
    // Emptied once; chosen stars then keep their state between shows.
    for (Star* s : starList)
        if (s->starIcon) s->starIcon->setActive(false);
}

bool Appraise::IsOpen() const {
    return appraisePanel && appraisePanel->activeSelf();
}

bool Appraise::CloseButtonShown() const {
    return closeBtn && closeBtn->activeSelf();
}

void Appraise::Show(const std::string& from) {
    from_ = from;
    // A second call while the first still waits replaces it, so one sequence at most leads to an
    // opening.
    showCoroutine.stop();
    showCoroutine = Engine::instance().startCoroutine(&gameObject(), ShowSequence());
}

Task Appraise::ShowSequence() {
    RewardScreensService& screens = RewardScreensPort::Get();
    co_await WaitWhile([&screens] { return screens.WheelRunning(); });
    co_await WaitWhile([&screens] { return screens.ScratchCardOpen(); });
    co_await WaitWhile([&screens] { return screens.QuickCashOutTipShown(); });
    if (!appraisePanel) co_return;
    WindowRequest request;
    request.name = "Rating";
    request.priority = WindowPriority::Prompt;
    request.window = appraisePanel.get();
    request.open = [this] { ShowNow(); };
    ports::Windows().Open(std::move(request));
}

void Appraise::ShowNow() {
    UserData::TodayAppraiseOpened(true);
    CancelCloseTimer();
    if (closeBtn) closeBtn->setActive(false);
    if (appraisePanel) appraisePanel->setActive(true);
    // Over the board's own layers (tips, the tutorial's hand).
    gameObject().setAsLastSibling();
    if (GameObject* g = scaleGroup.get()) {
        Tweens::kill(*g);
        g->setLocalScale({0, 0, 1});
        Tweens::scale(*g, 1.f, 0.3f)->setEase(Ease::OutBack, 2.f).onComplete([this] {
            CancelCloseTimer();
            closeTimer = Engine::instance().timers().Register(2.0, [this] {
                closeTimer.reset();
                if (closeBtn) closeBtn->setActive(true);
            });
        });
    }
    UserData::FirstOpenedAppraise(false);
}

// Fills every star up to the tapped one: index 2 lights stars 0 to 2 and gives a score of 3. A
// lower tap empties the stars above it.
void Appraise::ActiveStar(int index) {
    for (int i = 0; i < static_cast<int>(starList.size()); ++i)
        if (starList[i]->starIcon) starList[i]->starIcon->setActive(i <= index);
    appraiseScore = static_cast<float>(index + 1);
}

void Appraise::OnClickDetermineBtn() {
    ports::Sound().PlayAudio("ButtonClick");
    // Zero means no star was ever tapped; the prompt stays open. The score is not reset between
    // shows, in step with the stars.
    if (appraiseScore <= 0) {
        ports::Shell().ShowTipTerm(kNoStarTip, 3.f);
        return;
    }
    // Scores of 1 to 3 skip the store review but still count as a finished rating below.
    if (appraiseScore >= 4) reviewTask_ = Engine::instance().startCoroutine(&gameObject(), ReviewFlowTask());
    UserData::AppraiseFinished(true);
    Close();
}

void Appraise::OnClickClose() {
    ports::Sound().PlayAudio("ButtonClick");
    Close();
}

void Appraise::CancelCloseTimer() {
    if (closeTimer) Engine::instance().timers().Cancel(*closeTimer);
    closeTimer.reset();
}

// The panel stays active, and keeps blocking the board, for the 0.2 s of the shrink; IsOpen() is
// true until then.
void Appraise::Close() {
    CancelCloseTimer();
    GameObject* g = scaleGroup.get();
    if (!g) {
        if (appraisePanel) appraisePanel->setActive(false);
        return;
    }
    Tweens::kill(*g);
    Tweens::scale(*g, 0.f, 0.2f)->onComplete([this] {
        if (appraisePanel) appraisePanel->setActive(false);
    });
}

void Appraise::RequestReviewInfo() {
    // The answer may outlive this object. The token dies with it, so the check below must come
    // before any member is written.
    std::weak_ptr<int> alive = alive_;
    Debug::Log("初始化谷歌评价界面");
    ReviewFlowPort::Get().requestReviewFlow([this, alive](int error, std::optional<ReviewInfo> info) {
        if (error != 0 || !info) {
            Debug::LogError("初始化谷歌评价界面错误" + std::to_string(error));
            return;
        }
        if (!alive.expired()) playReviewInfo = info;
    });
}

// Needs playReviewInfo to hold a value, which ReviewFlowTask() waits for first.
void Appraise::LaunchReview() {
    // Shared with the answer, which may come after this object has gone.
    launchResult_ = std::make_shared<std::optional<int>>();
    ReviewFlowPort::Get().launchReviewFlow(*playReviewInfo,
                                           [result = launchResult_](int error) { *result = error; });
    Debug::Log("显示谷歌评价界面完成");
}

Task Appraise::ReviewFlowTask() {
    RequestReviewInfo();
    Debug::Log("显示谷歌评价界面");
    // Without review information this waits for good and nothing is launched.
    co_await WaitUntil([this] { return playReviewInfo.has_value(); });
    LaunchReview();
    co_await WaitUntil([this] { return launchResult_ && launchResult_->has_value(); });
    // Dropped after use, so the next review waits for fresh information.
    playReviewInfo.reset();
    if (launchResult_->value() != 0) Debug::LogError("显示谷歌评价界面错误");
}

}  // namespace corvel
