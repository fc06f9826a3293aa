#pragma once
// The server-corrected clock: asks the time server for the Unix time, keeps the server's day
// and the device clock's deviation from it, and tells the daily features once the first answer
// of the run has arrived.
//
//   DateTimeManager::ins->timeInitAction.add([] { DailyGift::Init(); });
//   LocalDateTime now = DateTimeManager::ins->Now();   // device time corrected by the server's
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/DeviceClock.h"
#include "engine/GameContext.h"
#include "engine/Selectable.h"
#include "engine/Task.h"

namespace corvel {

class DateTimeManager : public Component {
  public:
    static constexpr const char* kTypeName = "DateTimeManager";
    static constexpr const char* kTimePath = "/time";
    static constexpr double kRetrySeconds = 3.0;
    // Until a first good answer, one that is not (a 2xx without the time, a broken body) is
    // asked again this much later, so one bad answer does not leave the daily features off.
    static constexpr double kBadAnswerRetrySeconds = 60.0;

    static inline GameValue<DateTimeManager*> ins;

    bool serverTimeComplete = false;
    std::string serverDateTime;            // "yyyy-MM-dd", empty until the first answer
    std::string curTimeMilliseconds;       // "HH:mm:ss" of the server time
    LocalDateTime accurateCurTime;         // the server time in the device's time zone
    std::int64_t clientTimeDeviation = 0;  // ms, device local time minus server time
    // Invoked once, after the first answer.
    Signal<> timeInitAction;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Starts a new request on every call; the server's day when known, else the device's.
    std::string GetServerDateTime();
    // Device local time minus the deviation (the device's time before the first answer).
    LocalDateTime Now() const;

    static std::string ConvertDataTime2DayString(const LocalDateTime& t) { return t.dayText(); }
    static std::optional<LocalDateTime> ConvertString2DateTime(const std::string& text);
    // Local time of 1970-01-01 00:00 UTC plus seconds.
    static LocalDateTime ConvertTimeStampToDateTime(std::int64_t seconds);

    // Requests sent in this run (automation, tests).
    int requestCount() const { return requests_; }
    bool initActionRan() const { return initRan_; }

  private:
    Task Request();
    void AskAgainLater();
    Task FirstAnswer();
    // False when the body is not the time record.
    bool Apply(const std::string& body);
    int requests_ = 0;
    bool initRan_ = false;
    bool laterAsked_ = false;
};

}  // namespace corvel
