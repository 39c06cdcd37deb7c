/*
 * Passes a button's address on to the platform service, and logs an error when the engine runs
 * without one.
 */
#include "extras/OpenURL.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Engine.h"

namespace kap {

void OpenURL::OpenmyURL(const std::string& myURL) {
    if (Platform* platform = GetEngine().services.platform)
        platform->OpenUrl(myURL);
    else
        LogError("open address: no platform to open " + myURL);
}

void OpenURL::Describe(ClassInfo<OpenURL>& c) { c.op("OpenmyURL", &OpenURL::OpenmyURL); }

} // namespace kap
