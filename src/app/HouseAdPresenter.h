#pragma once
// Shows the house advert: a full-screen panel over the current screen with a short countdown,
// then a button to go on (Finished); a skip button is there from the start (Skipped). The panel
// comes from the template "UI/werbung/Video" when the content has it, else from code. Headless
// runs are answered the same way; "tap HouseAdWeiter" or "tap HouseAdSkip" act as the reader.

#include "app/App.h"
#include "engine/platform/AdService.h"
#include "engine/tasks/Sequence.h"

#include <functional>

namespace kap {

class HouseAdPresenter {
public:
    explicit HouseAdPresenter(Engine& engine) : engine_(engine) {}
    // The presenter for HouseAdService::SetPresenter.
    void Show(std::function<void(AdService::AdResult)> report);
    // Seconds until the button to go on appears.
    float countdown = 5;

private:
    Engine& engine_;
};

} // namespace kap
