#pragma once
// The desktop platform: language from the locale variables, model from the firmware tables,
// addresses opened with xdg-open.

#include "engine/platform/Platform.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kap {

// Starts a program with the given argument vector (argv[0] is the program, looked up in PATH)
// without waiting for it; true when it was started.
using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;

struct LocalPlatformOptions {
    // --lang: "de" or "en" replaces the device language.
    std::optional<std::string> language;
    // Starts the address opener; SpawnDetached when empty.
    SpawnFunction spawn;
    std::string opener = "xdg-open";
    std::filesystem::path productNameFile = "/sys/devices/virtual/dmi/id/product_name";
};

class LocalPlatform : public Platform {
public:
    explicit LocalPlatform(LocalPlatformOptions options = {});

    // First set of LC_ALL, LC_MESSAGES, LANG, LANGUAGE; unless --lang was given.
    std::string DeviceLanguage() override;
    std::string DeviceModel() override;
    void KeepScreenAwake(bool awake) override;
    bool OpenUrl(const std::string& url) override;
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const override { return quitRequested_; }

    // The front end hooks the real screen-saver switch in here.
    void SetScreenAwakeHook(std::function<void(bool)> hook) { screenAwakeHook_ = std::move(hook); }
    bool ScreenKeptAwake() const { return screenAwake_; }

    // "de_DE.UTF-8" -> "German", "en" -> "English", "C" -> "Unknown".
    static std::string LanguageFromLocale(std::string_view locale);

    // True for an http, https or mailto address made only of the characters allowed in an
    // address (no spaces, quotes or control characters), with a host or recipient.
    static bool IsOpenableUrl(std::string_view url);

    // posix_spawnp in a new session with stdin from /dev/null; a detached thread reaps the child
    // so that no zombie is left behind and the caller never waits.
    static bool SpawnDetached(const std::vector<std::string>& argv);

private:
    std::optional<std::string> languageOverride_;
    SpawnFunction spawn_;
    std::string opener_;
    std::filesystem::path productNameFile_;
    std::function<void(bool)> screenAwakeHook_;
    bool screenAwake_ = false;
    bool quitRequested_ = false;
};

} // namespace kap
