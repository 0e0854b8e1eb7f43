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
// Each mask is black (0) where its picture shows and white (0x00FFFFFF)
// elsewhere, and each picture is black wherever its mask is white: a copy of
// the mask with AND followed by the picture with OR shows the bowl and leaves
// the background around it. Copying the strip over rows 20-30 and its mask
// over rows 62-72 lays the name plate across the bowl, masks included.
gfx::Bitmap logoBitmap();

constexpr int kLogoWidth = 64;
constexpr int kLogoHeight = 106;
constexpr int kLogoPictureTop = 0;
constexpr int kLogoPictureRows = 42;
constexpr int kLogoMaskTop = 42;
constexpr int kLogoPlateTop = 84;
constexpr int kLogoPlateRows = 11;
constexpr int kLogoPlateMaskTop = 95;
constexpr int kLogoPlateOverRow = 20; // the picture row the strip is laid over

// Icons "#102" (counter window) and "#103" (analysis window), size x size
// pixels (16 and 32 are the sizes a window asks for; any size from 1 is
// drawn). iconMask gives the same picture's mask, black where the icon shows
// and white where it is transparent; the icon is black wherever its mask is
// white. An unknown id or a size below 1 gives an empty bitmap.
gfx::Bitmap icon(int id, int size);
gfx::Bitmap iconMask(int id, int size);

// Dialog templates "#105" (analysis window) and "#108" (spectrum window); an
// unknown id gives an empty template (no style, no size, no controls).
const ui::DialogTemplate& dialogTemplate(int id);
constexpr int kSpectrumQuitButtonId = 1009; // the spectrum window's push button

// The version block. Texts are CP932.
struct VersionInfo {
    std::string fileDescription; // "Qelvon"
    std::string fileVersion;     // "1.3"
    std::string comments;        // what the tool does, in Japanese
};
const VersionInfo& versionInfo();

} // namespace qelvon::resources
