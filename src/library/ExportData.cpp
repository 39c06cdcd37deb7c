/*
 * Writes the current screen to a fixed file in the cache folder. Exportieren first makes sure that
 * there is a capture service and a folder, then asks ExportFile for the path and captures to it.
 * Either precondition failing ends the export with a logged error.
 */
#include "library/ExportData.h"

#include "engine/gfx/ScreenCapture.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace kap {

std::filesystem::path ExportData::ExportFile() const {
    return std::filesystem::path(GetEngine().services.cacheDir) / kFileName;
}

void ExportData::Exportieren() {
    Engine& engine = GetEngine();
    if (!engine.services.capture) {
        LogError("export: this run has no screen to copy");
        return;
    }
    // The empty name is tested first, so no folder is made from an empty path.
    if (engine.services.cacheDir.empty() || !CreateFolders(engine.services.cacheDir)) {
        LogError("export: no cache folder to write \"" + std::string(kFileName) + "\" into");
        return;
    }
    std::filesystem::path file = ExportFile();
    if (engine.services.capture->CaptureToPng(file, 1))
        LogInfo("export: wrote " + file.string());
}

void ExportData::Describe(ClassInfo<ExportData>& c) { c.op("Exportieren", &ExportData::Exportieren); }

} // namespace kap
