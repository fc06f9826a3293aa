#pragma once
// The install-attribution layer: named events with a string map, additional data sent with
// every event, a debug flag, init with the developer key, start, and the conversion-data
// callbacks (install attribution answers). Events are kept (and logged while debugging); the
// conversion data is asked of the attribution server (ServiceUrls) when the layer starts and
// arrives through deliverConversionData() (tests and automation may call it too).
//
// Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvel {

using AttributionValues = std::map<std::string, std::string>;

struct AttributionEvent {
    std::string name;
    AttributionValues values;
    bool beforeStart = false;  // sent before start(): held until it ran
};

// What the app implements to hear about conversions.
class AttributionListener {
  public:
    virtual ~AttributionListener() = default;
    // Payload: a JSON object text.
    virtual void onConversionDataSuccess(const std::string& payload) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& payload) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class Attribution {
  public:
    static Attribution& instance();
    static void reset();

    void setAdditionalData(const AttributionValues& data) { additional_ = data; }
    const AttributionValues& additionalData() const { return additional_; }
    void setIsDebug(bool on) { debug_ = on; }
    bool isDebug() const { return debug_; }
    // listener may be null; it must outlive the layer or be cleared with setListener(nullptr).
    void init(const std::string& devKey, AttributionListener* listener);
    void setListener(AttributionListener* listener) { listener_ = listener; }
    void start();
    bool initialized() const { return initialized_; }
    bool started() const { return started_; }

    void sendEvent(const std::string& name, const AttributionValues& values);
    const std::vector<AttributionEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

    // The service's answers (from a later client, tests and automation).
    void deliverConversionData(const std::string& payload);
    void deliverConversionFailure(const std::string& error);
    void deliverAppOpenAttribution(const std::string& payload);
    void deliverAppOpenAttributionFailure(const std::string& error);

    Attribution(const Attribution&) = delete;
    Attribution& operator=(const Attribution&) = delete;

  private:
    Attribution() = default;
    AttributionValues additional_;
    bool debug_ = false;
    bool initialized_ = false;
    bool started_ = false;
    std::string devKey_;
    AttributionListener* listener_ = nullptr;
    std::vector<AttributionEvent> events_;
};

}  // namespace corvel
