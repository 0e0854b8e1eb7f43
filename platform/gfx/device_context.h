// A device context: the drawing state (font, pen, brush, text colour,
// background colour and mode, text alignment, current position) and the
// drawing operations on one target bitmap. Every pixel the program shows is
// drawn through one of these, on every backend, so that what a window shows
// is exact and a test can check it pixel by pixel.
//
// Pixel rules: rectangles cover left <= x < right, top <= y < bottom; lines
// end before their end point; texts are placed by the top of their
// character cell; everything is clipped to the target and to the clip
// rectangle.
//
// Coordinates are logical: a point (x, y) lands on the target's pixel
// (x, y) + the viewport origin. A painter that draws one part of a window
// can thus be given its own origin and clip, and the state it changes can be
// saved and restored around it.
//
// A context may draw at a device scale N (a screen of high density): the
// logical point (x, y) + origin is then the top-left of an N x N block of
// target pixels, and everything is drawn N times as large at N times its
// coordinates, rendered at that size rather than enlarged: rectangles and
// their frames, lines and pens N times as wide, round rectangles traced at
// the target's resolution, and texts in their font made at N times its
// pixel size. Text is laid out and aligned in target pixels, so that it
// stays crisp: a right-aligned text ends exactly at N x its reference
// point. What a context measures it gives back in logical units: a text's
// width is its width in target pixels divided by N, rounded up (so a
// layout made from extents always holds the text), its height the cell of
// the font at its logical size. At a scale of 1 nothing of this changes a
// pixel.
#pragma once

#include "platform/gfx/bitmap.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/objects.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

enum class BackgroundMode { Transparent, Opaque };
enum class HorizontalAlign { Left, Right, Center };

// How BitBlt combines source and destination pixels.
enum class RasterOp {
    Copy, // SRCCOPY: dst = src
    And,  // SRCAND: dst = dst & src
    Or,   // SRCPAINT: dst = dst | src
};

// DrawText flags.
enum DrawTextFlags : unsigned {
    kDrawTextLeft = 0,
    kDrawTextCenter = 0x1,
    kDrawTextRight = 0x2,
    kDrawTextWordBreak = 0x10,
    kDrawTextSingleLine = 0x20,
    kDrawTextExpandTabs = 0x40,
    kDrawTextNoClip = 0x100,
    kDrawTextExternalLeading = 0x200,
    kDrawTextCalcRect = 0x400,
    kDrawTextEndEllipsis = 0x8000,
};

// One recorded drawing call, for tests that check what a painter drew
// without depending on glyph shapes.
struct DrawCall {
    enum class Op {
        FillRect,
        FrameRect,
        LineTo,
        RoundRect,
        TextOut,
        DrawText,
        SetPixel,
        BitBlt,
    };
    Op op;
    // FillRect, FrameRect, RoundRect, DrawText, BitBlt (destination).
    Rect rect;
    // LineTo: from the current position to the end point; TextOut: to is
    // the reference point; SetPixel: to is the pixel.
    Point from, to;
    Point corner;       // RoundRect: corner width and height; BitBlt: source origin
    std::string text;   // TextOut, DrawText: the CP932 bytes drawn
    unsigned flags = 0; // DrawText flags
    HorizontalAlign align = HorizontalAlign::Left;
    BackgroundMode backgroundMode = BackgroundMode::Opaque;
    // Brush colour for fills, pen colour for lines and round rectangles,
    // text colour for text, the pixel's colour for SetPixel.
    ColorRef color = 0;
    ColorRef backgroundColor = 0;
    Brush brush;
    Pen pen;
    std::string fontFace; // the face name asked for
    int fontHeight = 0;   // the logical height asked for
    RasterOp rop = RasterOp::Copy;
};

class DeviceContext {
public:
    // Draws on target, which must outlive the context. onFlush, when given,
    // is called by flush() and when the context is released (destroyed): a
    // window backend presents its back buffer there.
    explicit DeviceContext(Bitmap& target, std::function<void()> onFlush = {});
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    Bitmap& target() { return target_; }
    // The target's size in logical units: its pixels divided by the scale.
    int width() const { return target_.width() / scale_; }
    int height() const { return target_.height() / scale_; }

    // The device scale, 1 or more (see above); the drawing state is kept.
    void setDeviceScale(int scale);
    int deviceScale() const { return scale_; }

    // State. Each select returns the object it replaces.
    Font selectFont(Font font);
    Pen selectPen(Pen pen);
    Brush selectBrush(Brush brush);
    const Font& font() const { return font_; }
    const Pen& pen() const { return pen_; }
    const Brush& brush() const { return brush_; }
    ColorRef setTextColor(ColorRef color);
    ColorRef setBackgroundColor(ColorRef color);
    BackgroundMode setBackgroundMode(BackgroundMode mode);
    HorizontalAlign setTextAlign(HorizontalAlign align);
    ColorRef textColor() const { return textColor_; }
    ColorRef backgroundColor() const { return backgroundColor_; }
    BackgroundMode backgroundMode() const { return backgroundMode_; }
    HorizontalAlign textAlign() const { return textAlign_; }

    // Rectangles.
    void fillRect(const Rect& rect, const Brush& brush);
    void frameRect(const Rect& rect, const Brush& brush);
    // Outline in the selected pen, inside in the selected brush, corners cut
    // by ellipses of cornerWidth x cornerHeight.
    void roundRect(const Rect& rect, int cornerWidth, int cornerHeight);

    // Lines in the selected pen, excluding the end point.
    Point moveTo(int x, int y); // returns the previous position
    void lineTo(int x, int y);
    void polyline(std::span<const Point> points);
    Point currentPosition() const { return position_; }

    // Text: CP932 bytes up to the first NUL (or the view's end). Bytes that
    // are not valid CP932 draw as a replacement glyph.
    void textOut(int x, int y, std::string_view text);
    Size textExtent(std::string_view text) const;
    // Returns the height of the text drawn. With kDrawTextCalcRect nothing is
    // drawn and rect is set to the extent the text needs.
    int drawText(Rect& rect, std::string_view text, unsigned flags);

    // Pixels, logical ones: at a scale N setPixel fills the N x N block,
    // and getPixel reads the block's top-left target pixel.
    ColorRef getPixel(int x, int y) const; // 0xFFFFFFFF outside the target
    void setPixel(int x, int y, ColorRef color);
    // A source of another scale (a memory bitmap of scale 1 shown in a
    // window of scale 2) is enlarged or reduced on the way, each target
    // pixel taking the source pixel under it.
    void bitBlt(int x, int y, int width, int height, const DeviceContext& source, int sourceX,
                int sourceY, RasterOp rop);

    // The viewport origin (SetViewportOrgEx): where the logical point (0, 0)
    // lies on the target. Returns the previous origin.
    Point setViewportOrigin(int x, int y);
    Point viewportOrigin() const { return origin_; }
    // Narrows the clip rectangle to its intersection with rect, in logical
    // coordinates (IntersectClipRect). Returns false when nothing is left
    // to draw on. Until it is first narrowed the clip is the whole target,
    // whatever size the target takes later.
    bool intersectClipRect(const Rect& rect);
    // The clip rectangle in logical coordinates, within the target.
    Rect clipBox() const;

    // SaveDC/RestoreDC: saves the selected objects, the text settings, the
    // current position, the clip rectangle and the viewport origin, and
    // returns the new depth of the stack (1 for the first save). restoreDC
    // returns to the state saved at that depth and drops it and every later
    // one; a negative level counts back from the last save (-1: the last).
    // False, with nothing changed, for a level that was not saved.
    int saveDC();
    bool restoreDC(int level = -1);

    // Presents through onFlush, if any.
    void flush();

    // Recording: while a list is set, every drawing call is appended to it.
    void setRecorder(std::vector<DrawCall>* calls) { recorder_ = calls; }

private:
    struct SavedState;

    class FontFace& activeFace() const; // the selected font's face, or the system font's
    // The face that draws: the active one made at the device scale.
    class FontFace& deviceFace() const;
    // Where drawing may change pixels: the clip rectangle on the target, in
    // target pixels.
    Rect deviceClip() const;
    // A logical rectangle, or point, in target pixels.
    Rect toDevice(const Rect& r) const;
    Point toDevice(Point p) const;
    // A width in target pixels as logical units, rounded up.
    int toLogicalWidth(int devicePixels) const { return (devicePixels + scale_ - 1) / scale_; }
    // bitBlt from a source of another scale.
    void blitResampled(int x, int y, int width, int height, const DeviceContext& source,
                       int sourceX, int sourceY, RasterOp rop);
    void record(DrawCall call) const;
    DrawCall stamped(DrawCall::Op op) const;
    void recordBrushCall(DrawCall::Op op, const Rect& rect, const Brush& brush) const;

    Bitmap& target_;
    std::function<void()> onFlush_;
    int scale_ = 1;
    Font font_;
    // The selected font's face at the device scale, made when first drawn
    // with; none at scale 1.
    mutable std::shared_ptr<FontFace> deviceFace_;
    Pen pen_;
    Brush brush_;
    ColorRef textColor_ = 0;
    ColorRef backgroundColor_ = 0x00FFFFFF;
    BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
    HorizontalAlign textAlign_ = HorizontalAlign::Left;
    Point position_;
    Point origin_;
    // The clip in target pixels; none until intersectClipRect is called.
    bool clipped_ = false;
    Rect clip_;
    std::vector<SavedState> saved_;
    std::vector<DrawCall>* recorder_ = nullptr;
};

// Writes a bitmap to an 8-bit RGB PNG file; false on failure, and then
// nothing the path named is removed or replaced (see OutputFile).
bool writePng(const Bitmap& bitmap, const std::string& path);
// The same as 8-bit RGBA, opaque where mask is black and clear elsewhere (the
// mask of a masked copy), as icons are kept on disk.
bool writePngWithMask(const Bitmap& bitmap, const Bitmap& mask, const std::string& path);

// Reads a PNG file (any colour type; alpha is dropped) into bitmap; false
// when the file cannot be read or is not a PNG.
bool readPng(const std::string& path, Bitmap& bitmap);

} // namespace gfx
