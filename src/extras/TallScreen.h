#pragma once
// Whether the screen is a tall phone's: the camera's aspect (width / height) at most 0.51, as on
// phones of 9:19.5. Screens without a camera go by the screen's own aspect.

namespace kap {

class Camera;
class Engine;

constexpr float kTallAspect = 0.51f;

// The aspect of the camera, or of the screen when camera is null.
float ScreenAspect(const Camera* camera);
bool IsTallAspect(float aspect);

} // namespace kap
