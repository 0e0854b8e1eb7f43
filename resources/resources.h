// The program's resources, built into the executable.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/ui/dialog_template.h"

#include <string>

namespace qelvon::resources {

constexpr int kCounterIconId = 102;
constexpr int kAnalysisIconId = 103;
constexpr int kAnalysisDialogId = 105;
constexpr int kLogoBitmapId = 106;
constexpr int kSpectrumDialogId = 108;

// The logo "#106", 64 x 106: the tea bowl on black (rows 0-41), its mask
// (rows 42-83), the name-plate strip (rows 84-94) and its mask (rows 95-105).
gfx::Bitmap logoBitmap();

// Icons "#102" (counter window) and "#103" (analysis window) at a size in
// pixels (16 or 32).
gfx::Bitmap icon(int id, int size);

// Dialog templates "#105" (analysis window) and "#108" (spectrum window).
const ui::DialogTemplate& dialogTemplate(int id);

// The version block. Texts are CP932.
struct VersionInfo {
    std::string fileDescription; // "Qelvon"
    std::string fileVersion;     // "1.3"
    std::string comments;        // what the tool does, in Japanese
};
const VersionInfo& versionInfo();

} // namespace qelvon::resources
