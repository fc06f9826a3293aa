/*
 * Turns the time server's answer into a day text, a clock deviation and a start signal. Two
 * coroutines meet on serverTimeComplete: Request fetches the body and hands it to Apply, which
 * fills the time fields and sets the flag, while FirstAnswer waits for the flag and then invokes
 * timeInitAction. Later requests refresh the fields without another signal.
 */
#include "player/DateTimeManager.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SharedInstance.h"
#include "player/UserData.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"

namespace corvel {

void DateTimeManager::awake() {
    ClaimSharedInstance(ins, this, SecondInstance::Destroy);
}

void DateTimeManager::start() {
    // An instance that does not hold ins sends no request and signals nothing.
    if (ins != this) return;
    GetServerDateTime();
    Engine::instance().startCoroutine(&gameObject(), FirstAnswer());
}

void DateTimeManager::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

std::string DateTimeManager::GetServerDateTime() {
    Engine::instance().startCoroutine(&gameObject(), Request());
    if (!serverDateTime.empty()) return serverDateTime;
    return Platform::instance().clock().now().dayText();
}

LocalDateTime DateTimeManager::Now() const {
    // A device running five minutes fast has a deviation of 300000 ms, so its 12:05 reads as 12:00
    // here.
    return LocalDateTime::fromMs(Platform::instance().clock().nowMs() - clientTimeDeviation);
}

std::optional<LocalDateTime> DateTimeManager::ConvertString2DateTime(const std::string& text) {
    return LocalDateTime::parse(text);
}

LocalDateTime DateTimeManager::ConvertTimeStampToDateTime(std::int64_t seconds) {
    // The offset makes this local milliseconds, the same scale as nowMs(), which Apply relies on
    // when it subtracts the two.
    return LocalDateTime::fromMs(seconds * 1000 + Platform::instance().clock().utcOffsetMs());
}

Task DateTimeManager::Request() {
    const WebRequest req = WebRequest::Get(ServiceUrls::shared().time + kTimePath);
    ++requests_;
    // Sends a copy, because the retry loop below needs req again.
    WebResponse r = co_await WebClient::shared().Fetch(WebRequest(req));
    const auto failed = [](const WebResponse& a) { return a.networkError || a.status >= 400; };
    // An answer such as 204 is no failure but carries no record, so it skips the 3 s loop and is
    // left to the slower retry.
    if (!failed(r) && r.status != 200) {
        Debug::LogWarning("time server answered " + std::to_string(r.status) + "; no server time this time");
        AskAgainLater();
        co_return;
    }
    // Errors retry every 3 s for as long as the app runs; once one gets through, its answer is
    // used whatever its status.
    while (failed(r)) {
        Debug::Log("time server: " + (r.networkError ? r.error : "status " + std::to_string(r.status)) +
                   "; retrying in 3 s");
        co_await WaitSeconds(kRetrySeconds);
        ++requests_;
        r = co_await WebClient::shared().Fetch(WebRequest(req));
    }
    if (!Apply(r.body)) {
        Debug::LogError("time server answer is not the time record: " + r.body.substr(0, 200));
        AskAgainLater();
    }
}

void DateTimeManager::AskAgainLater() {
    if (serverTimeComplete || laterAsked_) return;
    laterAsked_ = true;
    // The closure is a temporary that is gone before the wait ends. The pointer is passed as a
    // parameter because parameters are kept in the coroutine's frame, while a captured this would
    // be lost with the closure.
    Engine::instance().startCoroutine(&gameObject(), [](DateTimeManager* self) -> Task {
        co_await WaitSeconds(kBadAnswerRetrySeconds);
        // Cleared before the new request, so that another bad answer can schedule the next wait.
        self->laterAsked_ = false;
        if (!self->serverTimeComplete) self->GetServerDateTime();
    }(this));
}

bool DateTimeManager::Apply(const std::string& body) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    // A record without its time would put the player's first day in 1970.
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number_integer()) return false;
    const std::int64_t time = j["time"].get<std::int64_t>();
    // Rejects values outside 32-bit seconds before any field changes: a time sent in milliseconds,
    // such as 1700000000000, is refused.
    if (time < std::numeric_limits<std::int32_t>::min() || time > std::numeric_limits<std::int32_t>::max())
        return false;
    accurateCurTime = ConvertTimeStampToDateTime(time);
    UserData::ServerTimeDay(accurateCurTime.dayText());
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", accurateCurTime.hour, accurateCurTime.minute,
                  accurateCurTime.second);
    curTimeMilliseconds = hms;
    serverDateTime = UserData::ServerTimeDay();
    clientTimeDeviation = Platform::instance().clock().nowMs() - accurateCurTime.toMs();
    // Set after the other fields, since FirstAnswer waits for it and then reads serverDateTime.
    serverTimeComplete = true;
    return true;
}

Task DateTimeManager::FirstAnswer() {
    co_await WaitUntil([this] { return serverTimeComplete; });
    UserData::MarkOpenedDay(serverDateTime);
    initRan_ = true;
    timeInitAction.invoke();
}

}  // namespace corvel
