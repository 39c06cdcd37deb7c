#pragma once
// The export button: the screen as the reader sees it, as the picture "shared img.png" in the
// cache folder, ready to be sent elsewhere (sending it is not this program's part).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <filesystem>

namespace kap {

class ExportData : public Behaviour {
public:
    static constexpr const char* kFileName = "shared img.png";

    // Writes the screen at its own size as an RGB PNG, whole, replacing an older export.
    void Exportieren();

    // Where the export goes: the cache folder + "shared img.png".
    std::filesystem::path ExportFile() const;

    static void Describe(ClassInfo<ExportData>& c);
};

} // namespace kap
