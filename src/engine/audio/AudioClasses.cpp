#include "engine/audio/AudioClasses.h"

#include "engine/audio/AudioSource.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterAudioClasses() { ClassRegistry::Instance().RegisterOnce<AudioSource>("AudioSource"); }

} // namespace kap
