#include "app/App.h"

#include "app/HouseAdPresenter.h"

#include "app/SdlScreenCapture.h"
#include "engine/EngineSetup.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/gfx/Camera.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SdlMicrophone.h"
#include "engine/audio/TestMicrophone.h"
#include "engine/platform/AppPaths.h"
#include "engine/platform/FileLogSink.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/JsonlAnalytics.h"
#include "engine/platform/LocalPlatform.h"
#include "engine/platform/Log.h"
#include "engine/platform/StderrLogSink.h"
#include "engine/scene/Canvas.h"
#include "engine/store/SettingsStore.h"
#include "story/StoryLaunch.h"
#include "story/SaveKeys.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace kap {

App::App(AppOptions options, AppMode mode) : options_(std::move(options)), mode_(mode) {
    AppPaths paths = AppPaths::Resolve(options_.dataDir);
    dataDir_ = paths.dataDir;
    if (!options_.noLogFile)
        logSinks_.push_back(InstallFileLog(paths.LogFile()));
    if (options_.verbose)
        logSinks_.push_back(InstallStderrLog(LogLevel::Debug));
    else if (!options_.quiet)
        logSinks_.push_back(InstallStderrLog(LogLevel::Warning));
    LogInfo("kapitel starts; data folder " + dataDir_.string());

    store_ = options_.settingsInMemory ? SettingsStore::InMemoryOnly() : SettingsStore::Open(paths.SettingsFile());
    // --lang switches the language for this run as the menu's switch does, and keeps it the same
    // way; the game state reads it when it is created.
    if (options_.lang) {
        store_->SetString(SaveKeys::kLanguage, *options_.lang == "en" ? "EN" : "");
        if (!store_->Save())
            LogError("the language of --lang could not be stored");
    }
    LocalPlatformOptions po;
    po.language = options_.lang;
    platform_ = std::make_unique<LocalPlatform>(po);
    analytics_ = std::make_unique<JsonlAnalytics>(paths.dataDir);
    ads_ = std::make_unique<HouseAdService>(options_.noAds ? HouseAdService::Availability::Disabled
                                                           : HouseAdService::Availability::Enabled);
    if (mode_ == AppMode::Headless)
        audio_ = std::make_unique<NullAudioDevice>();
    else
        audio_ = SdlAudioDevice::OpenOrNull();
    if (mode_ == AppMode::Headless || !options_.microphoneFile.empty()) {
        // Headless runs answer the permission request from the play file ("mic allow|deny"); a
        // window fed from a file has nobody to ask.
        auto answer = options_.noMicrophone                ? TestMicrophone::Answer::Refuse
                      : mode_ == AppMode::Headless ? TestMicrophone::Answer::Defer
                                                   : TestMicrophone::Answer::Grant;
        auto mic = std::make_unique<TestMicrophone>(answer);
        if (!options_.microphoneFile.empty()) {
            if (auto heard = LoadClip(options_.microphoneFile)) {
                LogInfo("audio: the microphone hears \"" + options_.microphoneFile + "\"");
                mic->SetSource(std::move(heard));
            } else {
                microphoneFileFailed_ = true;
            }
        }
        microphone_ = std::move(mic);
    } else {
        microphone_ = std::make_unique<SdlMicrophone>(options_.noMicrophone ? MicrophoneAccess::Denied
                                                                            : MicrophoneAccess::Allowed);
    }

    auto& s = engine_.services;
    s.store = store_.get();
    s.platform = platform_.get();
    s.analytics = analytics_.get();
    s.ads = ads_.get();
    s.audio = audio_.get();
    s.microphone = microphone_.get();
    // The first screen takes its canvas from the screen's first shape; headless cameras measure
    // in canvas units, so their screen follows the canvas each time a screen starts.
    int width = 0, height = 0;
    ScreenSizeFor(options_, width, height);
    if (options_.aspect)
        Canvas::SetOutputAspect(*options_.aspect);
    else
        Canvas::SetOutputSize(width, height);
    capture_ = std::make_unique<SdlScreenCapture>(engine_, width, height);
    s.capture = capture_.get();
    if (mode_ == AppMode::Headless)
        engine_.onSceneLoaded = [](const std::string&) {
            Camera::SetScreenSize(static_cast<int>(Canvas::kWidth), static_cast<int>(std::lround(Canvas::Height())));
        };
    s.dataDir = paths.dataDir.string();
    s.cacheDir = paths.cacheDir.string();
    StoryLaunch& launch = engine_.Get<StoryLaunch>();
    launch.startScript = options_.script;
    launch.startLine = options_.line.value_or(0);
    if (!options_.transcript.empty()) {
        // Each placed or echoed story text becomes one line, written as it comes, so that a run
        // that stops half-way still leaves what was read.
        auto out = std::make_shared<std::ofstream>(options_.transcript, std::ios::trunc);
        if (*out)
            launch.transcript = [out](const std::string& line) { *out << line << '\n' << std::flush; };
        else
            LogError("the transcript \"" + options_.transcript + "\" cannot be written");
    }
    if (options_.seed)
        engine_.random.Seed(*options_.seed);
    else
        engine_.random.Seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<std::filesystem::path> extra(options_.contentDirs.begin(), options_.contentDirs.end());
    engine_.resources.SetContentFolders(extra);
    std::string folders;
    for (const auto& folder : engine_.resources.SearchFolders())
        folders += (folders.empty() ? "" : ", ") + folder.string();
    LogInfo("content folders: " + folders);
}

void App::ScreenSizeFor(const AppOptions& options, int& width, int& height) {
    width = SdlScreenCapture::kDefaultWidth;
    height = options.aspect ? static_cast<int>(std::lround(width / *options.aspect)) : SdlScreenCapture::kDefaultHeight;
}

App::~App() {
    Shutdown();
    engine_.services.capture = nullptr;
    // The canvas and the camera's screen are shared by every engine of the process.
    Canvas::Reset();
    Camera::SetScreenSize(static_cast<int>(Canvas::kWidth), static_cast<int>(Canvas::kReferenceHeight));
    for (int id : logSinks_)
        RemoveLogSink(id);
}

bool App::Start() {
    if (microphoneFileFailed_) {
        LogError("--microphone: \"" + options_.microphoneFile + "\" is not a readable WAV or Ogg file");
        return false;
    }
    // Two classes under one content name would make screens quietly build the wrong one.
    try {
        InstallEngineSystems(engine_);
        RegisterGameClasses();
    } catch (const std::logic_error& clash) {
        LogError(std::string("the program's classes do not fit together: ") + clash.what());
        return false;
    }
    adPresenter_ = std::make_unique<HouseAdPresenter>(engine_);
    ads_->SetPresenter([this](std::function<void(AdService::AdResult)> report) { adPresenter_->Show(std::move(report)); });
    std::string screen = options_.screen.empty() ? kStartScreen : options_.screen;
    if (engine_.resources.ScenePath(screen)) {
        if (!engine_.LoadSceneNow(screen)) {
            LogError("the screen \"" + screen + "\" could not be loaded");
            engine_.NewEmptyScene(screen);
            return !options_.screen.empty() ? false : true;
        }
        return true;
    }
    if (!options_.screen.empty()) {
        LogError("no screen \"" + screen + "\"");
        return false;
    }
    // Without its start screen the program has nothing to show: say where it looked.
    LogError("no start screen \"" + screen + "\" in the content folders; is the content installed beside the program?");
    engine_.NewEmptyScene("Start");
    return true;
}

void App::Step(float dt) {
    ads_->DeliverResults();
    engine_.Step(dt);
    audio_->Update(dt);
    microphone_->Update(dt);
}

void App::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    if (store_ && !store_->Save())
        LogError("the settings could not be saved at exit");
    LogInfo("kapitel ends");
}

bool App::QuitRequested() const { return platform_->QuitRequested(); }

} // namespace kap
