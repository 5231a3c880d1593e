// The map paint figures of bench/run: a full map paint of the real program on the headless
// desktop (outline, dotted grid lines, a box for each of the bundled places), against one
// 32-bit fill of the same client and against Cairo drawing the same scene without
// antialiasing, at 400 x 280, 632 x 440, 1272 x 900, 1920 x 1080 and 3840 x 2160; and the same
// paint with day and night against it at each size. Prints "name value unit" lines.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "map/map.h"
#include "platform/gpi/gpi.h"
#include "startup/veltrax.h"
#include "bench/map/map_scene.h"

namespace {

// The same scene for Cairo, built from the program's own tables and projection after a
// paint has set the map's transform. Cairo's pel (i, j) has its centre at (i + 0.5, j + 0.5);
// the map's pel (x, y) has its centre at (x, y). Cairo's row j is the map's row y = j, so
// its picture stands upside down, and its rule for a centre on an edge (top and left edges
// filled) is the map's (bottom and left edges filled).
class CairoScene {
public:
    CairoScene(int width, int height) : width_(width), height_(height)
    {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cr_ = cairo_create(surface_);
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_line_width(cr_, 1.0);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        // The outline's polygons, split at the markers as DrawOutline does.
        const double* v = WorldOutline;
        LONG next = 0;
        while (next + 1 < WORLD_OUTLINE_VALUES) {
            std::vector<std::pair<double, double>> poly;
            poly.push_back(At(ProjectX(v[next + 1]), ProjectY(v[next])));
            next += 2;
            while (next + 1 < WORLD_OUTLINE_VALUES && v[next] < POLYGON_CONTINUES) {
                poly.push_back(At(ProjectX(v[next + 1]), ProjectY(v[next])));
                next += 2;
            }
            polygons_.push_back(poly);
            if (next >= WORLD_OUTLINE_VALUES || v[next] == OUTLINE_ENDS)
                break;
            next += 1;
        }
        for (SHORT i = 0; i < LocationCount; i++) {
            ParseLocationCoordinates(i);
            LONG y = (LONG)(PlaceLatitude * MapTransform.ScaleY + MapTransform.OffsetY + 1.0);
            LONG x = (LONG)(PlaceLongitude * MapTransform.ScaleX + MapTransform.OffsetX - 1.0);
            boxes_.push_back({(double)x, (double)(y - 2)});
        }
    }
    ~CairoScene()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }

    void Draw()
    {
        Colour(Settings.MapBackgroundColor);
        cairo_paint(cr_);
        const double dots[] = {1.0, 1.0};
        Colour(Settings.MapLandColor);
        for (const auto& poly : polygons_) {
            cairo_move_to(cr_, poly[0].first, poly[0].second);
            for (size_t i = 1; i < poly.size(); i++)
                cairo_line_to(cr_, poly[i].first, poly[i].second);
            cairo_close_path(cr_);
            cairo_fill_preserve(cr_);
            // The boundary in the line type the map's presentation space holds by then (the
            // grid lines leave it dotted).
            cairo_set_dash(cr_, dots, 2, 0);
            cairo_stroke(cr_);
            cairo_set_dash(cr_, nullptr, 0, 0);
        }
        Colour(Settings.MarkerBoxColor);
        // Boxes overlap one another: one path of them all, filled by the nonzero rule.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        for (const auto& b : boxes_)
            cairo_rectangle(cr_, b.first, b.second, 3, 3);
        cairo_fill(cr_);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_dash(cr_, dots, 2, 0);
        LONG x1 = ProjectX(-180.0), x2 = ProjectX(190.0);
        for (int lat = -90; lat <= 90; lat += 10) {
            Colour(lat == 0 ? Settings.EquatorColor : Settings.LatitudeLineColor);
            const double y = ProjectY(lat) + 0.5;
            cairo_move_to(cr_, x1, y);
            cairo_line_to(cr_, x2 + 1, y);
            cairo_stroke(cr_);
        }
        double d = MapTransform.ScaleY * 90.0;
        LONG y1 = (LONG)(MapTransform.OffsetY - d), y2 = (LONG)(MapTransform.OffsetY + d);
        for (int lon = -180; lon <= 190; lon += 10) {
            Colour(lon == 0 ? Settings.PrimeMeridianColor : Settings.LongitudeLineColor);
            const double x = ProjectX(lon) + 0.5;
            cairo_move_to(cr_, x, y1);
            cairo_line_to(cr_, x, y2 + 1);
            cairo_stroke(cr_);
        }
        cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_surface_flush(surface_);
    }

    // The pel at map coordinates (x, y), y upwards.
    uint32_t Pel(int x, int y)
    {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        return reinterpret_cast<const uint32_t*>(data + (size_t)y * stride)[x] & 0xFFFFFF;
    }

private:
    // A centre that lies exactly on a slanted edge is inside in the map's rule when the edge
    // is on its left; Cairo rounds such ties its own way, so the polygons are moved left by
    // the least step of Cairo's fixed-point coordinates, which settles every tie as the map's
    // rule does.
    std::pair<double, double> At(LONG x, LONG y) const
    {
        return {x + 0.5 - 1.0 / 256, y + 0.5};
    }
    void Colour(LONG index)
    {
        const uint32_t rgb = gpi::ColorToRgb(index);
        cairo_set_source_rgb(cr_, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0);
    }

    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    std::vector<std::vector<std::pair<double, double>>> polygons_;
    std::vector<std::pair<double, double>> boxes_;
};

// Measures one size; false when the two pictures disagree in more than 1% of pels (then the
// comparison would not be of the same work).
bool MeasureSize(int width, int height)
{
    MapScene scene(width, height, false);
    if (scene.client.xRight != width || scene.client.yTop != height) {
        std::fprintf(stderr, "map_figures: the map client could not be sized %dx%d\n", width, height);
        return false;
    }
    scene.Paint();
    CairoScene cairo(width, height);
    cairo.Draw();
    long differ = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if ((scene.program.desktop().windowPel(MapClient, x, y) & 0xFFFFFF) != cairo.Pel(x, y))
                differ++;
    const double share = (double)differ / ((double)width * height);
    // The fills and boxes agree pel for pel; what is left is the outline's dotted boundary,
    // which Cairo strokes by its own rule rather than stepping through pel centres. More than
    // 1% would mean a different scene, and the figure is not given.
    if (share > 0.01) {
        std::fprintf(stderr, "map_figures: at %dx%d the Cairo picture differs in %ld pels (%.3f%%)\n", width, height,
                     differ, share * 100);
        return false;
    }
    if (share > 0.001)
        std::fprintf(stderr,
                     "map_figures: note: at %dx%d the pictures differ in %.3f%% of pels (the dotted boundary)\n", width,
                     height, share * 100);
    // Rounds of each, interleaved, so that a change in the machine's load touches all three.
    const double pels = (double)width * height;
    const int calls = std::max(3, (int)(2e7 / pels));
    std::vector<double> fill, paint, vector;
    for (int round = 0; round < 15; round++) {
        fill.push_back(MicrosecondsPerCall([&] { scene.Fill(); }, calls));
        paint.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
        vector.push_back(MicrosecondsPerCall([&] { cairo.Draw(); }, calls));
    }
    const double f = Median(fill), p = Median(paint), c = Median(vector);
    std::printf("map_paint_%dx%d_us  %.1f  us\n", width, height, p);
    std::printf("map_fill_%dx%d_us  %.1f  us\n", width, height, f);
    std::printf("map_cairo_%dx%d_us  %.1f  us\n", width, height, c);
    std::printf("map_cairo_%dx%d_differing_pels  %.4f  %%\n", width, height, share * 100);
    std::printf("map_paint_%dx%d_vs_fill  %.3f  ratio\n", width, height, p / f);
    std::printf("map_paint_%dx%d_vs_cairo  %.3f  ratio\n", width, height, p / c);
    std::fflush(stdout);
    return true;
}

}  // namespace

// With an argument, only that group of figures: "sizes", "scale" or "night"; with a second,
// the sizes and night figures of that width alone.
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    const int onlyWidth = argc > 2 ? std::atoi(argv[2]) : 0;
    auto wanted = [&](const char* group) { return only.empty() || only == group; };
    bool ok = true;
    std::vector<std::array<int, 2>> sizes = {{400, 280}, {632, 440}, {1272, 900}, {1920, 1080}, {3840, 2160}};
    if (onlyWidth > 0)
        std::erase_if(sizes, [&](const std::array<int, 2>& s) { return s[0] != onlyWidth; });
    for (const auto& s : sizes)
        if (wanted("sizes"))
            ok = MeasureSize(s[0], s[1]) && ok;

    // The default map window's full repaint at a device scale of 2 (four times the pels, text
    // and outlines at the device's resolution) against the same repaint at scale 1, timed in
    // turns, each scene in its own program run.
    if (wanted("scale")) {
        const int calls = 200;
        std::vector<double> one, two;
        for (int round = 0; round < 15; round++) {
            {
                MapScene scene(392, 232, true);
                one.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
            }
            {
                MapScene scene(392, 232, true, 2);
                two.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
            }
        }
        std::printf("map_paint_scale1_us  %.1f  us\n", Median(one));
        std::printf("map_paint_scale2_us  %.1f  us\n", Median(two));
        std::printf("map_paint_scale2_vs_scale1  %.3f  ratio\n", Median(two) / Median(one));
        std::fflush(stdout);
    }

    // Day-and-night shading: the paint with the shading on over the same paint with it off,
    // timed in turns at each size.
    for (const auto& s : sizes) {
        if (!wanted("night"))
            break;
        MapScene scene(s[0], s[1], false);
        const int calls = std::max(3, (int)(2e7 / ((double)s[0] * s[1])));
        std::vector<double> day, night;
        for (int round = 0; round < 15; round++) {
            DayNightOn = 0;
            day.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
            DayNightOn = 1;
            night.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
        }
        DayNightOn = 0;
        std::printf("map_paint_night_%dx%d_us  %.1f  us\n", s[0], s[1], Median(night));
        std::printf("map_paint_night_vs_day_%dx%d  %.3f  ratio\n", s[0], s[1], Median(night) / Median(day));
        if (s[0] == 400)
            std::printf("map_paint_night_vs_day  %.3f  ratio\n", Median(night) / Median(day));
    }
    // The paint in bands against the paint in one pass, by the band's size in pels (the height
    // that PaintMap chooses is BAND_PELS / width with the shading, DAY_BAND_FACTOR times that
    // without), day and night, timed in turns; only when
    // asked for ("map_figures bands"), to choose the band's size.
    for (const auto& s : sizes) {
        if (only != "bands")
            break;
        MapScene scene(s[0], s[1], false);
        const int calls = std::max(3, (int)(2e7 / ((double)s[0] * s[1])));
        const LONG bandPels[] = {0, 16384, 32768, 65536, 131072, 262144, 524288, 1048576};
        for (SHORT night = 0; night <= 1; night++) {
            DayNightOn = night;
            std::vector<std::vector<double>> times(std::size(bandPels));
            for (int round = 0; round < 9; round++)
                for (size_t k = 0; k < std::size(bandPels); k++) {
                    MapBandPels = bandPels[k];
                    MapBandFromPels = bandPels[k] > 0 ? 0 : LONG_MAX;
                    times[k].push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
                }
            for (size_t k = 0; k < std::size(bandPels); k++)
                std::printf("map_bands_%s_%dx%d_%ld_us  %.1f  us\n", night ? "night" : "day", s[0], s[1],
                            (long)(night ? bandPels[k] : bandPels[k] * DAY_BAND_FACTOR), Median(times[k]));
        }
        DayNightOn = 0;
        MapBandPels = BAND_PELS;
        MapBandFromPels = BAND_FROM_PELS;
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
