#pragma once
// A platform double for tests: fixed device facts, and a record of what was asked of it.

#include "engine/platform/Platform.h"

#include <string>
#include <vector>

namespace kap::test {

class RecordingPlatform : public Platform {
public:
    std::string language = "German";
    std::string model = "Test Device";
    std::vector<bool> screenAwakeCalls;
    std::vector<std::string> openedUrls;
    int quitCalls = 0;

    std::string DeviceLanguage() override { return language; }
    std::string DeviceModel() override { return model; }
    void KeepScreenAwake(bool awake) override { screenAwakeCalls.push_back(awake); }
    bool OpenUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    void Quit() override { ++quitCalls; }
    bool QuitRequested() const override { return quitCalls > 0; }
};

} // namespace kap::test
