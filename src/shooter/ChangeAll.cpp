/*
 * Swaps the picture at start when one stored setting matches an exact, case-sensitive text;
 * without a settings store or with another value, the authored picture stays.
 */
#include "shooter/ChangeAll.h"

#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "shooter/ShooterParts.h"
#include "story/SaveKeys.h"

namespace kap {

using namespace shooter;

void ChangeAll::Start() {
    SettingsStore* store = GetEngine().services.store;
    if (store && store->GetString(SaveKeys::kToaster, "") == "Toaster")
        ShowPicture(GetObject(), Toaster);
}

void ChangeAll::Describe(ClassInfo<ChangeAll>& c) { c.field("Toaster", &ChangeAll::Toaster); }

} // namespace kap
