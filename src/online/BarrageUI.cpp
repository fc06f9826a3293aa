#include "online/BarrageUI.h"

#include <algorithm>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/ServerClock.h"
#include "ports/Shell.h"
#include "util/CurrencyDisplay.h"

namespace corvel {

namespace {
constexpr float kLineDrop = 100.f;
constexpr float kIconGap = 10.f;
}

BarrageUI* BarrageUI::Build(GameObject& parent) {
    Scene& scene = parent.scene();
    GameObject* root = scene.createObject(kObjectName, &parent);
    root->stretchToParent();
    auto* b = root->addComponent<BarrageUI>();

    GameObject* strip = scene.createObject("barragePanel", root);
    auto& r = strip->rect();
    r.anchorMin = r.anchorMax = {0.5f, 1.f};
    r.pivot = {0.5f, 1.f};
    r.anchoredPosition = {0, -300};
    r.sizeDelta = {1000, 80};
    auto* bg = strip->addComponent<Image>();
    bg->color = Color{0.04f, 0.05f, 0.16f, 0.8f};
    bg->raycastTarget = false;
    strip->addComponent<RectMask>();
    b->barragePanel = strip;

    GameObject* line = scene.createObject("barrageText", strip);
    line->rect().sizeDelta = {980, 70};
    auto* t = line->addComponent<Text>();
    t->fontSize = 36;
    t->FitOnOneLine();  // the longer translations shrink rather than wrap
    t->color = Color::rgb(0xfff3b0);
    line->setActive(false);
    b->barrageTextPrefabs = line;

    GameObject* self = scene.createObject("selfWidthdrawAni", strip);
    self->setAnchoredPosition({-430, 0});
    self->rect().sizeDelta = {70, 70};
    self->addComponent<Image>()->sprite = "icon_wallet";
    self->setActive(false);
    b->selfWidthdrawAni = self;

    strip->setActive(false);
    return b;
}

void BarrageUI::awake() {
    if (!ins) ins = this;
    // Rows already set are kept; the game's table only fills an empty list.
    if (randomConfigs.empty()) {
        const auto& rows = GameConfig::RandomConfigs();
        randomConfigs.assign(rows.begin(), rows.end());
    }
}

void BarrageUI::onDestroy() {
    if (ins == this) ins = nullptr;
}

void BarrageUI::start() {
    if (barragePanel) barragePanel->setActive(false);
    if (!runLoops) return;
    // The strip hides itself; the $200 loop runs on this (active) object and shows it per
    // burst. Nothing starts the $1 loop.
    Engine::instance().startCoroutine(&gameObject(), ShowBarrage_200());
}

std::string BarrageUI::ClockText(std::int64_t timeMs) {
    const LocalDateTime t = LocalDateTime::fromMs(timeMs);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

std::string BarrageUI::FormatBarrageText(int money, std::int64_t timeMs) {
    Rng& rng = Platform::instance().rng();
    const int head = rng.rangeInt(100, 999);
    const int tail = rng.rangeInt(0, 999);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", tail);
    return TrFormat(kLineTerm, {std::to_string(head), buf, CurrencyDisplay::BalanceText(money), ClockText(timeMs)});
}

std::string BarrageUI::FormatBarrageText(const std::string& id, int money, std::int64_t timeMs) {
    if (id.empty()) return FormatBarrageText(money, timeMs);
    return TrFormat(kIdLineTerm, {id, CurrencyDisplay::BalanceText(money), ClockText(timeMs)});
}

// Lines still waiting their turn are active and are listed too; those that have left are inactive
// and skipped.
std::vector<std::string> BarrageUI::LineTexts() const {
    std::vector<std::string> out;
    for (const auto& ref : barrageItems)
        if (GameObject* o = ref.get())
            if (o->activeSelf())
                if (auto* t = o->getComponent<Text>()) out.push_back(t->text);
    return out;
}

void BarrageUI::ClearLines() {
    for (auto& ref : barrageItems)
        if (GameObject* o = ref.get()) {
            // The tweens act on the line and their last callback holds its raw pointer, so they
            // must end before it is destroyed.
            Tweens::kill(*o);
            o->scene().destroy(o);
        }
    barrageItems.clear();
}

void BarrageUI::ShowBarrage(const std::string& id, int money, const std::vector<std::int64_t>& timeList,
                            std::function<void()> action) {
    // The burst on screen gives way: its completion runs first, its lines go at once.
    if (completeAction) {
        auto earlier = std::move(completeAction);
        // Emptied before the call, so a completion cannot run twice or be found again by a call it
        // makes itself.
        completeAction = nullptr;
        earlier();
    }
    completeAction = std::move(action);
    // The old coroutine must stop before its lines are cleared; left running, it would later clear
    // the new burst's lines and hide the strip.
    burst_.stop();
    ClearLines();
    GameObject* strip = barragePanel.get();
    if (!strip) return;
    strip->setActive(true);
    Tweens::kill(*strip);
    strip->setLocalScale({1, 0, 1});
    Tweens::scale(*strip, Vec3{1, 1, 1}, 0.3f)->setEase(Ease::Linear);
    burst_ = Engine::instance().startCoroutine(&gameObject(), Burst(id, money, timeList));
}

Task BarrageUI::Burst(std::string id, int money, std::vector<std::int64_t> times) {
    co_await WaitSeconds(1.0);
    GameObject* strip = barragePanel.get();
    GameObject* templ = barrageTextPrefabs.get();
    if (!strip || !templ) co_return;
    for (std::size_t i = 0; i < times.size(); ++i) {
        GameObject* line = strip->scene().instantiate(*templ, strip);
        line->setActive(true);
        line->getComponent<Text>()->text = FormatBarrageText(id, money, times[i]);
        Vec2 rest = templ->anchoredPosition();
        // Beside the player's own icon the line starts right of it.
        if (selfWidthdrawAni && selfWidthdrawAni->activeSelf()) {
            const float left =
                selfWidthdrawAni->anchoredPosition().x + selfWidthdrawAni->size().x * 0.5f + kIconGap;
            const float right = rest.x + templ->size().x * 0.5f;
            line->setSize({right - left, templ->size().y});
            rest.x = (left + right) * 0.5f;
        }
        line->setAnchoredPosition({rest.x, rest.y - kLineDrop});
        barrageItems.push_back(line);
        auto seq = Tweens::sequence();
        seq->appendInterval(3.5f * static_cast<float>(i));
        seq->append(Tweens::moveAnchored(*line, rest, 0.25f)->setEase(Ease::Linear));
        seq->appendInterval(3.f);
        seq->append(Tweens::moveAnchored(*line, {rest.x, rest.y + kLineDrop}, 0.25f)->setEase(Ease::Linear));
        seq->appendCallback([line] { line->setActive(false); });
        seq->setTarget(line);
    }
    // The last line leaves 3.5 s after it started to come in.
    co_await WaitSeconds(3.5 * static_cast<double>(times.size() ? times.size() - 1 : 0) + 3.5 + 0.5);
    ClearLines();
    Tweens::scale(*strip, Vec3{1, 0, 1}, 0.3f)->setEase(Ease::Linear);
    co_await WaitSeconds(0.3);
    strip->setActive(false);
    if (completeAction) {
        auto done = std::move(completeAction);
        completeAction = nullptr;
        done();
    }
}

// Passed once by each loop; after it, the loops check only that rewards are still open.
Task BarrageUI::WaitUntilOpen() {
    co_await WaitUntil([] {
        return ports::Shell().LoadingClosed() && !ports::Operations().IsRewardClosed() &&
               ServerClockPort::Get().Known();
    });
}

Task BarrageUI::ShowBarrage_200() {
    co_await WaitUntilOpen();
    Rng& rng = Platform::instance().rng();
    for (;;) {
        // A $1 burst does not hold this line back: ShowBarrage() ends that burst and its
        // completion lowers showBarrage_1.
        if (!showBarrage200 && !showBarrage_SelfWidthdraw && !ports::Operations().IsRewardClosed()) {
            const std::int64_t now = ServerClockPort::Get().NowMs();
            showBarrage200 = true;
            // The time shown lies between one and just under five hours ago.
            ShowBarrage("", 200, {now - rng.rangeInt(3600000, 17999999)}, [this] { showBarrage200 = false; });
            // The pause until the next line is drawn from the same span, in whole seconds.
            co_await WaitSeconds(rng.rangeInt(3600000, 17999999) / 1000);
        }
        // Gives up the frame on every round; without it a blocked round would spin for ever.
        co_await NextFrame();
    }
}

Task BarrageUI::ShowBarrage_1() {
    co_await WaitUntilOpen();
    Rng& rng = Platform::instance().rng();
    if (rng.rangeInt(0, 9) < 3) co_await WaitSeconds(15.0);
    for (;;) {
        if (AnyBurstShowing() || ports::Operations().IsRewardClosed()) {
            co_await NextFrame();
            continue;
        }
        const RandomConfig& row = randomConfigs[static_cast<std::size_t>(
            rng.rangeInt(0, static_cast<int>(randomConfigs.size()) - 1))];
        const std::int64_t now = ServerClockPort::Get().NowMs();
        std::vector<std::int64_t> times;
        for (int i = 0; i < row.count; ++i) times.push_back(now - rng.rangeInt(1000, 10000));
        std::sort(times.begin(), times.end());
        showBarrage_1 = true;
        ShowBarrage("", 1, times, [this] { showBarrage_1 = false; });
        co_await WaitSeconds(rng.rangeInt(row.minMillisecond / 1000, row.maxMillisecond / 1000 - 1) + 1 +
                             5 * row.count);
        // The server clock goes on from its answer by the device's clock; asking the time
        // server again after every burst would only load it.
        co_await NextFrame();
    }
}

void BarrageUI::ShowBarrage_SelfWidthdraw(int money) {
    if (selfWidthdrawAni) selfWidthdrawAni->setActive(true);
    showBarrage_SelfWidthdraw = true;
    ShowBarrage(UserData::WidthdrawUserId(), money, {ServerClockPort::Get().NowMs()}, [this] {
        showBarrage_SelfWidthdraw = false;
        if (selfWidthdrawAni) selfWidthdrawAni->setActive(false);
    });
}

}  // namespace corvel
