/*
 * Opens an SDL window and runs the game loop in it, and can test beforehand whether a display
 * answers. RunWindowed starts video, window and renderer in that order; when one fails it shuts
 * the app down and returns 1. Each frame then refreshes the geometry, hands events to the engine's
 * input, steps the app and draws. After the loop comes the screenshot, if asked for, then the
 * app's shutdown, and SDL's own objects are released last.
 */
#include "app/Window.h"

#include "app/App.h"
#include "app/SdlInput.h"
#include "app/SdlRenderer.h"
#include "app/SdlScreenCapture.h"
#include "engine/gfx/Camera.h"
#include "engine/platform/LocalPlatform.h"
#include "engine/platform/Log.h"
#include "engine/platform/StderrCapture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace kap {
namespace {

constexpr double kFallbackFrameSeconds = 1.0 / 60;
constexpr double kMaxFrameSeconds = 0.1;

// Everything SDL gave, released in reverse order however the run ends.
struct WindowResources {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~WindowResources() {
        // The renderer belongs to the window and the window to the video subsystem, so each goes
        // before what it rests on; whatever was never made is skipped.
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

// Leaves vsync true only if the renderer reports it: asking for the flag is no proof, and the
// software fallback is made without asking. A null return means that both attempts failed.
SDL_Renderer* MakeRenderer(SDL_Window* window, bool& vsync) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        LogWarning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    vsync = false;
    if (r) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) {
            vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            LogInfo(std::string("renderer ") + info.name + (vsync ? " with vsync" : " without vsync"));
        }
    }
    return r;
}

// A display server that is named but busy (a desktop just starting, a loaded machine) can refuse
// a connection for a moment: ask again for about a second before giving up.
bool InitVideo(Uint32 subsystems) {
    bool ok = SDL_InitSubSystem(subsystems) == 0;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Without a named display the first failure stands, so a machine with no screen does not wait
    // out the second; a variable set to an empty string counts as unset.
    const bool named = (x11 && *x11) || (wayland && *wayland);
    for (int attempt = 0; !ok && named && attempt < 5; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ok = SDL_InitSubSystem(subsystems) == 0;
    }
    return ok;
}

} // namespace

bool CanShowWindow(std::string* why) {
    StderrCapture quiet;
    bool ok = InitVideo(SDL_INIT_VIDEO);
    std::string driver;
    if (ok) {
        driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
        *why = std::string("no display can be opened (") + SDL_GetError() + ")";
    }
    const std::string noise = quiet.Finish();
    if (!noise.empty())
        LogDebug("window: the display library said: " + noise);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (ok && (driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        *why = "no display can be opened (DISPLAY and WAYLAND_DISPLAY name none that answers)";
        ok = false;
    }
    return ok;
}

int RunWindowed(App& app) {
    Engine& engine = app.GetEngine();
    const AppOptions& options = app.Options();
    // Declared before renderer and input, so that it is destroyed after them: SdlRenderer is built
    // on the SDL_Renderer released here.
    WindowResources res;

    // The screen saver may run unless the game asks to keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Touches arrive as finger events; mouse events are not turned into touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!InitVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
        LogError(std::string("cannot open a window: ") + SDL_GetError());
        app.Shutdown();
        return 1;
    }
    res.videoStarted = true;
    int width = 0, height = 0;
    App::ScreenSizeFor(options, width, height);
    res.window = SDL_CreateWindow("kapitel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!res.window) {
        LogError(std::string("cannot open a window: ") + SDL_GetError());
        app.Shutdown();
        return 1;
    }
    SDL_SetWindowMinimumSize(res.window, 150, 200);
    bool vsync = false;
    res.renderer = MakeRenderer(res.window, vsync);
    if (!res.renderer) {
        LogError(std::string("cannot draw into the window: ") + SDL_GetError());
        app.Shutdown();
        return 1;
    }

    auto* platform = dynamic_cast<LocalPlatform*>(engine.services.platform);
    if (platform) {
        platform->SetScreenAwakeHook([](bool awake) { awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); });
        // The app was started before this hook was set, so a request made by then has to be
        // applied here.
        if (platform->ScreenKeptAwake())
            SDL_DisableScreenSaver();
    }

    SdlRenderer renderer(res.renderer, UploadMode::Dirty);
    SdlInput input;
    SDL_StartTextInput();

    // Output size is in pixels, window size in the units SDL reports the mouse in; on a high-DPI
    // screen a 450 x 800 window may have 900 x 1600 pixels. Input gets both.
    auto updateGeometry = [&] {
        int ow = 0, oh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(res.renderer, &ow, &oh);
        SDL_GetWindowSize(res.window, &ww, &wh);
        // A screen that starts later takes the window's shape; the running one keeps its own.
        Canvas::SetOutputSize(ow, oh);
        Letterbox lb = Letterbox::Fit(ow, oh);
        input.SetGeometry(lb, ww, wh);
        Camera::SetScreenSize(lb.width, lb.height);
        app.Capture().SetScreenSize(lb.outputWidth, lb.outputHeight);
    };

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto last = start;
    bool first = true;
    bool quit = false;
    while (!quit) {
        auto frameStart = Clock::now();
        // Runs each frame ahead of the events, so a resize needs no handler here and input has the
        // current geometry before it handles them.
        updateGeometry();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT)
                quit = true;
            else
                input.Handle(e, engine.input);
        }
        if (quit)
            break;

        double dt = first ? kFallbackFrameSeconds : std::chrono::duration<double>(frameStart - last).count();
        // After a 2 second stall the app steps only 0.1 s, so game time falls behind instead of
        // leaping ahead.
        dt = std::clamp(dt, 0.0, kMaxFrameSeconds);
        first = false;
        last = frameStart;
        app.Step(static_cast<float>(dt));
        if (app.QuitRequested())
            break;

        renderer.DrawFrame(engine);
        SDL_RenderPresent(res.renderer);

        // Tested after drawing, so a limit of 0 still shows one frame.
        if (options.seconds && std::chrono::duration<double>(Clock::now() - start).count() >= *options.seconds)
            break;
        if (!vsync) {
            // Paces the loop to about 60 frames a second when presenting does not wait: a frame
            // that took 10 ms sleeps some 6.7 ms, one over 16.7 ms not at all.
            auto due = frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFallbackFrameSeconds));
            std::this_thread::sleep_until(due);
        }
    }

    SDL_StopTextInput();
    if (!options.screenshot.empty())
        app.Capture().CaptureToPng(std::filesystem::absolute(options.screenshot), 1);
    // Video closes when res goes out of scope, so the platform must not keep a hook that calls
    // into SDL.
    if (platform)
        platform->SetScreenAwakeHook(nullptr);
    app.Shutdown();
    return 0;
}

} // namespace kap
