// The default font: DejaVu Sans at its packaged path (or, where it is not there, found through
// fontconfig), rendered monochrome at a small system-font size, with a glyph cache per byte.
#include "platform/gpi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "platform/base/codepage.h"
#include "platform/base/loader.h"

namespace gpi {
namespace font {
namespace {

constexpr const char* kPackagedPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Pixel size of the em: 15 pels from ascent to descent, about 7 pels per average letter.
constexpr int kPixelSize = 12;

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The fontconfig functions the search below calls. The library is opened only for that search,
// which is made only where the packaged file is missing, so that every other start neither
// loads it nor pays for it.
// clang-format off
#define VELTRAX_FONTCONFIG_FUNCTIONS(X) \
    X(FcInit)                           \
    X(FcNameParse)                      \
    X(FcConfigSubstitute)               \
    X(FcDefaultSubstitute)              \
    X(FcFontMatch)                      \
    X(FcPatternGetString)               \
    X(FcPatternDestroy)                 \
    X(FcFini)
// clang-format on
VELTRAX_LIBRARY_FUNCTIONS(FontconfigFunctions, VELTRAX_FONTCONFIG_FUNCTIONS)

// Asks fontconfig for the packaged sans font; empty when it has none (or there is no fontconfig).
std::string FindFontFile()
{
    std::string result;
    FontconfigFunctions fc;
    std::string error;
    base::Library library = base::OpenLibrary(base::kFontconfig, fc, error);
    if (library && fc.FcInit()) {
        if (FcPattern* pattern = fc.FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"))) {
            fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            fc.FcDefaultSubstitute(pattern);
            FcResult res = FcResultNoMatch;
            if (FcPattern* match = fc.FcFontMatch(nullptr, pattern, &res)) {
                FcChar8* family = nullptr;
                FcChar8* file = nullptr;
                if (fc.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                    fc.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    std::string(reinterpret_cast<const char*>(family)) == "DejaVu Sans")
                    result = reinterpret_cast<const char*>(file);
                fc.FcPatternDestroy(match);
            }
            fc.FcPatternDestroy(pattern);
        }
        // Nothing else in the process uses fontconfig: its caches and the library go once the
        // file is known.
        fc.FcFini();
    }
    return result;
}

// The FreeType functions the font calls, from the library opened for the font's lifetime in
// the process: once every glyph the font can show is rendered (see Settle), the library, its
// working memory and the mapped font file all go.
// clang-format off
#define VELTRAX_FREETYPE_FUNCTIONS(X) \
    X(FT_Init_FreeType)               \
    X(FT_Done_FreeType)               \
    X(FT_New_Face)                    \
    X(FT_Done_Face)                   \
    X(FT_Set_Pixel_Sizes)             \
    X(FT_Get_Char_Index)              \
    X(FT_Load_Glyph)                  \
    X(FT_Render_Glyph)
// clang-format on
VELTRAX_LIBRARY_FUNCTIONS(FreeTypeFunctions, VELTRAX_FREETYPE_FUNCTIONS)

class Font {
public:
    Font()
    {
        metrics_ = {15, 12, 3, 7, 14};  // used as they stand when no font can be loaded
        std::string error;
        module_ = base::OpenLibrary(base::kFreeType, ft_, error);
        if (!module_)
            return;
        if (ft_.FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        // The packaged file is taken as it stands: asking fontconfig first would read and parse
        // its whole configuration and font cache, most of a start-up's time, for the same file.
        std::string path = kPackagedPath;
        if (!FileExists(path))
            path = FindFontFile();
        if (ft_.FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        if (ft_.FT_Set_Pixel_Sizes(face_, 0, kPixelSize) != 0) {
            ft_.FT_Done_Face(face_);
            face_ = nullptr;
            return;
        }
        loaded_ = true;
        const FT_Size_Metrics& m = face_->size->metrics;
        metrics_.ascent = static_cast<int>((m.ascender + 63) >> 6);
        metrics_.descent = static_cast<int>((-m.descender + 63) >> 6);
        metrics_.height = metrics_.ascent + metrics_.descent;
        int sum = 0, widest = 0;
        for (int c = 'a'; c <= 'z'; ++c)
            sum += glyph(static_cast<uint8_t>(c)).advance;
        for (int c = 0x20; c < 0x7F; ++c)
            widest = std::max(widest, glyph(static_cast<uint8_t>(c)).advance);
        metrics_.averageWidth = (sum + 13) / 26;
        metrics_.maxWidth = widest;
    }
    ~Font()
    {
        release();
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontMetrics& metrics() const
    {
        return metrics_;
    }
    bool loaded() const
    {
        return loaded_;
    }

    // Renders every glyph not rendered yet (at scale 1 and at the device scale in use), then
    // lets FreeType and the font file go: text in code page 437 can ask for no other glyph.
    void settle()
    {
        if (!module_)
            return;
        for (int ch = 0; ch < 256; ++ch)
            glyph(static_cast<uint8_t>(ch));
        if (scale_ > 1)
            for (int ch = 0; ch < 256; ++ch)
                glyph(static_cast<uint8_t>(ch), scale_);
        release();
    }

    const Glyph& glyph(uint8_t ch)
    {
        if (!cached_[ch]) {
            render(ch, glyphs_[ch], kPixelSize);
            cached_[ch] = true;
        }
        return glyphs_[ch];
    }

    // The glyph at scale device pels to the pel: rendered at scale x the pel size while the font
    // is open, else (no font, or a scale asked for only after the font was let go) the glyph
    // at scale 1 enlarged pel for pel. One scale is kept; another one asked for replaces it.
    const Glyph& glyph(uint8_t ch, int scale)
    {
        if (scale <= 1)
            return glyph(ch);
        if (scale != scale_) {
            scale_ = scale;
            scaledCached_.fill(false);
        }
        if (!scaledCached_[ch]) {
            Glyph& g = scaledGlyphs_[ch];
            if (face_ && ft_.FT_Set_Pixel_Sizes(face_, 0, kPixelSize * scale) == 0) {
                render(ch, g, kPixelSize * scale);
                ft_.FT_Set_Pixel_Sizes(face_, 0, kPixelSize);
            } else {
                Enlarge(glyph(ch), scale, g);
            }
            scaledCached_[ch] = true;
        }
        return scaledGlyphs_[ch];
    }

private:
    static void Enlarge(const Glyph& from, int n, Glyph& g)
    {
        g = Glyph{};
        g.left = from.left * n;
        g.top = from.top * n;
        g.width = from.width * n;
        g.rows = from.rows * n;
        g.advance = from.advance * n;
        g.bits.resize(static_cast<size_t>(g.width) * g.rows);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                g.bits[static_cast<size_t>(r) * g.width + c] =
                    from.bits[static_cast<size_t>(r / n) * from.width + c / n];
    }

    void render(uint8_t ch, Glyph& g, int pixelSize)
    {
        g = Glyph{};
        const uint32_t cp = base::Cp437ToUnicode(ch);
        if (cp == 0)
            return;  // the blank of byte 0 takes no room
        if (!face_) {
            g.advance = metrics_.averageWidth * pixelSize / kPixelSize;
            return;
        }
        const FT_UInt index = ft_.FT_Get_Char_Index(face_, cp);
        if (ft_.FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0)
            return;
        FT_GlyphSlot slot = face_->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && ft_.FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_MONO)
            return;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        g.bits.assign(static_cast<size_t>(g.width) * g.rows, 0);
        const int pitch = bm.pitch;
        for (int r = 0; r < g.rows; ++r) {
            const unsigned char* src = pitch >= 0 ? bm.buffer + r * pitch : bm.buffer + (g.rows - 1 - r) * -pitch;
            for (int c = 0; c < g.width; ++c)
                g.bits[static_cast<size_t>(r) * g.width + c] = (src[c >> 3] >> (7 - (c & 7))) & 1;
        }
    }

    void release()
    {
        if (face_)
            ft_.FT_Done_Face(face_);
        if (library_)
            ft_.FT_Done_FreeType(library_);
        module_.close();
        face_ = nullptr;
        library_ = nullptr;
    }

    base::Library module_;
    FreeTypeFunctions ft_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool loaded_ = false;
    FontMetrics metrics_{};
    std::array<Glyph, 256> glyphs_{};
    std::array<bool, 256> cached_{};
    int scale_ = 1;  // of the glyphs below
    std::array<Glyph, 256> scaledGlyphs_{};
    std::array<bool, 256> scaledCached_{};
};

Font& TheFont()
{
    static Font font;
    return font;
}

template <raster::Mix M>
inline void Put(uint32_t& p, uint32_t v)
{
    if constexpr (M == raster::Mix::Overpaint)
        p = v;
    else if constexpr (M == raster::Mix::Xor)
        p ^= v;
    else if constexpr (M == raster::Mix::Or)
        p |= v;
    else if constexpr (M == raster::Mix::And)
        p &= v;
}

// Copies the set bits of a glyph whose top-left pel is at (gx, gyTop), rows going down.
template <raster::Mix M>
void Blit(const raster::Target& t, const Glyph& g, int64_t gx, int64_t gyTop, uint32_t rgb)
{
    const int64_t c0 = std::max<int64_t>(0, t.x0 - gx), c1 = std::min<int64_t>(g.width, t.x1 - gx);
    if (c0 >= c1)
        return;
    const int64_t r0 = std::max<int64_t>(0, gyTop - (t.y1 - 1)), r1 = std::min<int64_t>(g.rows, gyTop - t.y0 + 1);
    for (int64_t r = r0; r < r1; ++r) {
        uint32_t* row = t.surface->row(static_cast<int>(gyTop - r));
        const uint8_t* bits = g.bits.data() + r * g.width;
        for (int64_t c = c0; c < c1; ++c)
            if (bits[c])
                Put<M>(row[gx + c], rgb);
    }
}

}  // namespace

const Glyph& GetGlyph(uint8_t ch, int scale)
{
    return TheFont().glyph(ch, scale);
}

void UseScale(int scale)
{
    if (scale > 1)
        TheFont().glyph(' ', scale);
}

bool FontLoaded()
{
    return TheFont().loaded();
}

void SettleFont()
{
    TheFont().settle();
}

int64_t DrawText(const raster::Target& t, int64_t x, int64_t y, const char* text, int length, uint32_t rgb,
                 raster::Mix mix, int scale)
{
    Font& font = TheFont();
    const int n = std::max(1, scale);
    int64_t pen = x;
    for (int i = 0; i < length; ++i) {
        const uint8_t ch = static_cast<uint8_t>(text[i]);
        const Glyph& g = n == 1 ? font.glyph(ch) : font.glyph(ch, n);
        // The pen and the baseline are in pels at scale 1: the baseline row's block begins at
        // device row n y, where the ink of the glyph drawn at n x the size ends.
        if (!t.empty() && !g.bits.empty()) {
            const int64_t gx = pen * n + g.left, gyTop = y * n + g.top - 1;
            switch (mix) {
            case raster::Mix::Overpaint:
                Blit<raster::Mix::Overpaint>(t, g, gx, gyTop, rgb);
                break;
            case raster::Mix::Xor:
                Blit<raster::Mix::Xor>(t, g, gx, gyTop, rgb);
                break;
            case raster::Mix::Or:
                Blit<raster::Mix::Or>(t, g, gx, gyTop, rgb);
                break;
            case raster::Mix::And:
                Blit<raster::Mix::And>(t, g, gx, gyTop, rgb);
                break;
            case raster::Mix::LeaveAlone:
                break;
            }
        }
        pen += n == 1 ? g.advance : font.glyph(ch).advance;
    }
    return pen - x;
}

}  // namespace font

const FontMetrics& DefaultFontMetrics()
{
    return font::TheFont().metrics();
}

int TextWidth(const char* text, int length)
{
    int w = 0;
    for (int i = 0; i < length; ++i)
        w += font::GetGlyph(static_cast<uint8_t>(text[i])).advance;
    return w;
}

}  // namespace gpi
