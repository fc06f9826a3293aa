#pragma once
// The device's identity and facts (the phone's Java-side utility): device id, advertising id,
// maker, brand, model, OS version, and what the phone calls the MAC address: here a random
// install id in that form, never the hardware's. Callers only need strings back; a call that
// fails answers an empty string and, where asked, the reason.
#include <memory>
#include <string>

namespace corvel {

class DeviceUtility {
  public:
    virtual ~DeviceUtility() = default;
    virtual std::string getDeviceId() = 0;
    // Empty with *error set when the call itself failed.
    virtual std::string getGAID(std::string* error) = 0;
    virtual std::string getManufacturer() = 0;
    virtual std::string getBrand() = 0;
    virtual std::string getModel() = 0;
    virtual std::string getOsVersion() = 0;
    virtual std::string getMacAddr() = 0;
    // The operating system as the engine describes it ("Linux 6.1.0 x86_64").
    virtual std::string operatingSystem() = 0;
};

// Unwired: every answer is empty; the first call logs a warning.
class NullDeviceUtility : public DeviceUtility {
  public:
    std::string getDeviceId() override;
    std::string getGAID(std::string* error) override;
    std::string getManufacturer() override;
    std::string getBrand() override;
    std::string getModel() override;
    std::string getOsVersion() override;
    std::string getMacAddr() override;
    std::string operatingSystem() override;

  private:
    std::string unwired();
    bool warned_ = false;
};

// This computer: ids derived from the machine id and the data folder (one per install, stable
// across launches), facts from uname; the "MAC address" is a new random id at every call (the
// record keeps the first).
class DesktopDeviceUtility : public DeviceUtility {
  public:
    std::string getDeviceId() override;
    std::string getGAID(std::string* error) override;
    std::string getManufacturer() override;
    std::string getBrand() override;
    std::string getModel() override;
    std::string getOsVersion() override;
    std::string getMacAddr() override;
    std::string operatingSystem() override;
};

}  // namespace corvel
