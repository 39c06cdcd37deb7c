#pragma once
// Forward declarations of the engine's main types.

namespace kap {
class Object;
class Behaviour;
using Component = Behaviour;
class Engine;
class ClassRegistry;
struct ClassDesc;
class Sequence;
class ResourceLoader;
class SettingsStore;
class Platform;
class AnalyticsSink;
class AdService;
class AudioDevice;
class Microphone;
class WallClock;
class Random;
class Texture;
struct Sprite;
class AudioClip;
template <class T> class Ref;
} // namespace kap
