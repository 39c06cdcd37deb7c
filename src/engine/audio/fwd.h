#pragma once
// Forward declarations of the audio folder, for headers that only pass these types around.

namespace kap {

class AudioClip;
class AudioDevice;
class NullAudioDevice;
class SdlAudioDevice;
class Microphone;
class SdlMicrophone;
class TestMicrophone;

} // namespace kap
