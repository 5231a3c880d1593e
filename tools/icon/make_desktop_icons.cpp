// Writes the desktop's icons of Veltrax from the picture of icon 205: PNG files of 64 x 64 (pel
// for pel the icon) and 32 x 32 (each pel the average of four), and an SVG of the same outline.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map/map.h"
#include "tools/icon/icon_image.h"

namespace {

// One pel of a grey picture with transparency, rows from the top.
struct Pel {
    unsigned char grey, alpha;
};

bool WritePng(const std::string& path, int size, const std::vector<Pel>& pels)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "%s: can't be written\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; y++)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pels[(size_t)y * size]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// The icon pel for pel: land white, sea black, the rows outside the map band transparent.
std::vector<Pel> FullSize(const icon::Image& image)
{
    std::vector<Pel> pels;
    for (int y = icon::kSize - 1; y >= 0; y--)
        for (int x = 0; x < icon::kSize; x++)
            pels.push_back(!image.opaque[y][x] ? Pel{0, 0} : image.land[y][x] ? Pel{255, 255} : Pel{0, 255});
    return pels;
}

// Half size: each pel the average of a square of four. The band's edges fall on even rows, so
// every square is wholly opaque or wholly transparent.
std::vector<Pel> HalfSize(const std::vector<Pel>& full)
{
    const int half = icon::kSize / 2;
    std::vector<Pel> pels;
    for (int y = 0; y < half; y++)
        for (int x = 0; x < half; x++) {
            int grey = 0, alpha = 0;
            for (int dy = 0; dy < 2; dy++)
                for (int dx = 0; dx < 2; dx++) {
                    const Pel& p = full[(size_t)(2 * y + dy) * icon::kSize + 2 * x + dx];
                    grey += p.grey;
                    alpha += p.alpha;
                }
            pels.push_back(Pel{(unsigned char)((grey + 2) / 4), (unsigned char)((alpha + 2) / 4)});
        }
    return pels;
}

// The same outline as a drawing of 64 x 64 units: the black band of the map, and on it the
// polygons filled white by the even-odd rule, with a thin white edge as the icon has.
bool WriteSvg(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const int bandTop = icon::kSize - 1 - icon::kBandTop;  // the band's top edge, from the top
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
                 "  <title>Veltrax</title>\n"
                 "  <defs><clipPath id=\"band\"><rect x=\"0\" y=\"%d\" width=\"64\" height=\"%d\"/></clipPath></defs>\n"
                 "  <rect x=\"0\" y=\"%d\" width=\"64\" height=\"%d\" fill=\"#000000\"/>\n"
                 "  <g clip-path=\"url(#band)\" fill=\"#ffffff\" fill-rule=\"evenodd\" stroke=\"#ffffff\""
                 " stroke-width=\"0.6\" stroke-linejoin=\"round\">\n",
                 bandTop, icon::kBandRows, bandTop, icon::kBandRows);
    for (const auto& poly : icon::Polygons(WorldOutline, WORLD_OUTLINE_VALUES)) {
        if (poly.size() < 2)
            continue;
        std::fprintf(f, "    <path d=\"");
        for (std::size_t i = 0; i < poly.size(); i++)
            std::fprintf(f, "%s%.2f %.2f", i == 0 ? "M" : " L", poly[i].x, icon::kSize - poly[i].y);
        std::fprintf(f, " Z\"/>\n");
    }
    std::fprintf(f, "  </g>\n</svg>\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON64.png ICON32.png ICON.svg\n", argv[0]);
        return 2;
    }
    icon::Image image = icon::Render(WorldOutline, WORLD_OUTLINE_VALUES);
    std::vector<Pel> full = FullSize(image);
    bool ok = WritePng(argv[1], icon::kSize, full);
    ok = WritePng(argv[2], icon::kSize / 2, HalfSize(full)) && ok;
    ok = WriteSvg(argv[3]) && ok;
    return ok ? 0 : 1;
}
