#pragma once
// Opening links outside the game: store pages, the promotion page, vendor pages. The desktop
// hands them to the system browser; headless runs keep them, so tests and automation see
// what would have been opened.
#include <string>
#include <vector>

namespace corvel {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool open(const std::string& url) = 0;
};

// Until the game wires one: logs one warning and opens nothing.
class NullUrlOpener : public UrlOpener {
  public:
    bool open(const std::string& url) override;

  private:
    bool warned_ = false;
};

class RecordingUrlOpener : public UrlOpener {
  public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// The store page of an app by its package id.
std::string StorePageUrl(const std::string& packageId);

}  // namespace corvel
