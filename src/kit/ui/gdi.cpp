/*
 * Keeps a process-wide count of the GDI objects held by GdiObject owners: gdi_counted raises it
 * for each non-null handle taken, gdi_release deletes the object and lowers it, and
 * gdi_objects_alive reads it. The rest makes fonts, bitmaps from resources and pattern brushes,
 * and draws and deletes the kit's built-in picture.
 */
#include "kit/ui/gdi.hpp"

#include <cstdlib>

namespace kit {

namespace {
int g_gdi_alive = 0;
} // namespace

int gdi_objects_alive() { return g_gdi_alive; }

namespace detail {
void gdi_release(HGDIOBJ h) {
    DeleteObject(h);
    --g_gdi_alive;
}

HGDIOBJ gdi_counted(HGDIOBJ h) {
    // A null handle is not counted, so a Create call that fails leaves the count as it was.
    if (h)
        ++g_gdi_alive;
    return h;
}

void delete_dc(HDC dc) { DeleteDC(dc); }
} // namespace detail

// ---- TFont ---------------------------------------------------------------------------------

// Small text is drawn unsmoothed: smoothing greys out its one-pixel strokes.
TFont::TFont(const std::string &face, int width, int height, bool bold)
    : hFont(CreateFontA(height, width, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        std::abs(height) < 12 ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face.c_str())) {}

TFont::TFont(HFONT h) : hFont(h) {}

TFont TFont::message_font() {
    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof ncm;
    LOGFONTA lf{};
    // When the system's metrics cannot be read, the stock GUI font's LOGFONT is used instead.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        lf = ncm.lfMessageFont;
    else
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return TFont(CreateFontIndirectA(&lf));
}

// ---- TBitmapRes, TBrush --------------------------------------------------------------------

TBitmapRes::TBitmapRes(const std::string &name)
    : hBitmap(HBITMAP(
          LoadImageA(GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
    BITMAP bm{};
    // width and height stay 0 when the resource is missing or its size cannot be read.
    if (hBitmap && GetObjectA(hBitmap, sizeof bm, &bm)) {
        width = bm.bmWidth;
        height = bm.bmHeight;
    }
}

TBrush::TBrush(const std::string &bitmap_res) {
    // The brush keeps its own copy of the pattern: the bitmap can go at once.
    TBitmapRes bmp(bitmap_res);
    if (bmp.hBitmap)
        hBrush = GdiObject<HBRUSH>(CreatePatternBrush(bmp.hBitmap));
}

// ---- the built-in picture's helpers --------------------------------------------------------

void DRAWBITMAP(HDC dc, HBITMAP bmp, int row, int col, rt::Site rt_site) {
    RT_FRAME("DRAWBITMAP", dc, bmp, row, col);
    if (!dc || !bmp)
        return;
    BITMAP info;
    // The bitmap's own size is read so that the whole of it is copied, with no clipping rectangle
    // to pass.
    if (!GetObjectA(bmp, sizeof info, &info))
        return;
    MemoryDC mem(CreateCompatibleDC(dc));
    if (!mem)
        return;
    // The bitmap is selected into the memory DC and the old object put back before mem deletes the
    // DC, so the bitmap is not left selected in it.
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(dc, col, row, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
}

void DELETEOBJECT(HGDIOBJ obj, rt::Site rt_site) {
    RT_FRAME("DELETEOBJECT");
    // A null handle is ignored; objects deleted here are not in the gdi_objects_alive count.
    if (obj)
        DeleteObject(obj);
}

} // namespace kit
