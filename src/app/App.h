#pragma once
// The program: the engine with its services, set up from the command line. The window and the
// headless driver both run an App.

#include "app/AppOptions.h"
#include "engine/scene/Engine.h"

#include <filesystem>
#include <memory>

namespace kap {

class SettingsStore;
class LocalPlatform;
class AnalyticsSink;
class HouseAdService;
class HouseAdPresenter;
class AudioDevice;
class Microphone;
class SdlScreenCapture;

enum class AppMode { Headless, Windowed };

class App {
public:
    App(AppOptions options, AppMode mode);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Registers every class, installs the frame systems and loads the first screen.
    bool Start();
    // One frame of the engine and of the services that tick (sound, adverts).
    void Step(float dt);
    // Saves the settings store; called when the window closes or the run ends.
    void Shutdown();
    bool QuitRequested() const;

    Engine& GetEngine() { return engine_; }
    const AppOptions& Options() const { return options_; }
    AppMode Mode() const { return mode_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    HouseAdService& Ads() { return *ads_; }
    Microphone& GetMicrophone() { return *microphone_; }
    AudioDevice& Audio() { return *audio_; }
    // Screenshots of the current screen (Services::capture); the window keeps its size current.
    SdlScreenCapture& Capture() { return *capture_; }

    // The screen's first size in pixels: 450 wide, as tall as --aspect asks (800 without it).
    // The window opens at it; headless runs draw their pictures at it.
    static void ScreenSizeFor(const AppOptions& options, int& width, int& height);

    // The screen a plain start opens: the one with the first-start check once it exists.
    static constexpr const char* kStartScreen = "0_Menu";

private:
    AppOptions options_;
    AppMode mode_;
    std::filesystem::path dataDir_;
    std::vector<int> logSinks_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<LocalPlatform> platform_;
    std::unique_ptr<AnalyticsSink> analytics_;
    std::unique_ptr<HouseAdService> ads_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Microphone> microphone_;
    Engine engine_;
    // After the engine, so it goes first: it draws the engine's objects.
    std::unique_ptr<SdlScreenCapture> capture_;
    std::unique_ptr<HouseAdPresenter> adPresenter_;
    bool shutDown_ = false;
    // --microphone names a file that could not be read; Start refuses to run.
    bool microphoneFileFailed_ = false;
};

// Registers the game's behaviour classes (every game folder).
void RegisterGameClasses();
// A Markdown list of every component class with its fields and operations.
std::string ComponentReference();

} // namespace kap
