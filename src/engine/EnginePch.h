#pragma once
// Compiled once and put in front of every source of the game's libraries (cmake/KapBuild.cmake):
// the standard headers and the engine headers nearly every file includes, and the JSON library
// behind the reflection headers. A source still includes what it uses; this only saves the work of
// reading the same headers over a hundred times.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/tasks/Sequence.h"
