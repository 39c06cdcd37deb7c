/*
 * Hands the class registry a callback that registers AudioSource by name under the "engine/audio"
 * library.
 */
#include "engine/audio/AudioClasses.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterAudioClasses() {
    ClassRegistry::Instance().RegisterLibrary("engine/audio", [](ClassRegistry& r) { r.Register<AudioSource>("AudioSource"); });
}

} // namespace kap
