// GDI objects with one owner each: fonts, brushes, bitmaps; the kit's built-in picture.
#pragma once
#include <windows.h>
#include <string>

#include "rt/classes.hpp"
#include "rt/frame.hpp"
#include "rt/owned.hpp"

namespace kit {

// GDI objects made by the kit's owners below that are still held; shows that a dialog's
// objects went with it.
int gdi_objects_alive();

namespace detail {
void gdi_release(HGDIOBJ h);
HGDIOBJ gdi_counted(HGDIOBJ h);
void delete_dc(HDC dc);
} // namespace detail

// The one owner of a GDI object (counted in gdi_objects_alive).
template <class H> class GdiObject : public rt::Owned<H, &detail::gdi_release> {
    using Base = rt::Owned<H, &detail::gdi_release>;

public:
    GdiObject() = default;
    explicit GdiObject(H h) : Base(H(detail::gdi_counted(h))) {}
    // Every object taken is counted, as every one released is.
    void reset(H h = H{}) { Base::reset(H(detail::gdi_counted(h))); }
    H *out() = delete;
};

// A memory device context, from CreateCompatibleDC.
using MemoryDC = rt::Owned<HDC, &detail::delete_dc>;

// A font. height < 0 is the character height in pixels (LOGFONT rules).
class TFont {
public:
    RT_OBJECT("TFONT");
    TFont(const std::string &face, int width, int height, bool bold);
    // The system's message-box font, for the kit's own prompts.
    static TFont message_font();
    // Releases the font now (else when the object goes).
    void End() { hFont.reset(); }
    GdiObject<HFONT> hFont;

private:
    explicit TFont(HFONT h);
};

// A bitmap resource of the program file; empty when there is none of that name.
class TBitmapRes {
public:
    explicit TBitmapRes(const std::string &name);
    void End() { hBitmap.reset(); }
    GdiObject<HBITMAP> hBitmap;
    int width = 0, height = 0;
};

// A pattern brush from a bitmap resource; empty when the resource is missing.
class TBrush {
public:
    RT_OBJECT("TBRUSH");
    explicit TBrush(const std::string &bitmap_res);
    void End() { hBrush.reset(); }
    GdiObject<HBRUSH> hBrush;
};

// fwbitmap.cpp: a handle of the kit's built-in 32 x 32 picture in 256 colours; 0 when it cannot
// be made. The caller owns it and deletes it with DELETEOBJECT.
HBITMAP FWBITMAP(RT_SITE);
// gdi.cpp: draws a bitmap with its top-left corner at pixel row, column of the device context.
void DRAWBITMAP(HDC dc, HBITMAP bmp, int row, int col, RT_SITE);
void DELETEOBJECT(HGDIOBJ obj, RT_SITE);
inline void delete_bitmap(HBITMAP h) { DELETEOBJECT(h); }
// The one owner of a bitmap that FWBITMAP made.
using FwBitmap = rt::Owned<HBITMAP, &delete_bitmap>;

// A system cursor by name: "WAIT" is the hourglass, anything else the arrow. System cursors are
// shared: nothing to free.
class TCursor {
public:
    explicit TCursor(const std::string &name)
        : hCursor(LoadCursorA(nullptr, name == "WAIT" ? IDC_WAIT : IDC_ARROW)) {
        RT_CLASS("TCURSOR");
    }
    HCURSOR hCursor;
};

} // namespace kit
