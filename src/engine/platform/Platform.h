#pragma once
// Facts about the device and the few things the program asks of the system around it. The game
// talks to this interface only; LocalPlatform serves the desktop, tests use a recording double.

#include <string>

namespace kap {

class Platform {
public:
    virtual ~Platform() = default;

    // The device's language as a name: "German", "English", "French", ... or "Unknown".
    virtual std::string DeviceLanguage() = 0;
    bool IsGerman() { return DeviceLanguage() == "German"; }

    // A short description of the device, such as its product name; never empty.
    virtual std::string DeviceModel() = 0;

    // Keeps the display from sleeping while the story runs.
    virtual void KeepScreenAwake(bool awake) = 0;

    // Opens a web or mail address in the system's handler. Only http, https and mailto
    // addresses are accepted; anything else is refused, logged, and false is returned.
    virtual bool OpenUrl(const std::string& url) = 0;

    // Asks the main loop to end after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
};

} // namespace kap
