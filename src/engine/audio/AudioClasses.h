#pragma once

namespace kap {
// Registers the audio components by name.
void RegisterAudioClasses();
} // namespace kap
