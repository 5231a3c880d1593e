// The running program for the dialog and command scenarios: reference file, state reset,
// initialisation and teardown, the idle script, and read-back helpers.
#include "tests/dialogs/scene.h"

#include <cstring>

#include "clock/clock.h"
#include "dialogs/dialogs.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

namespace scene {

// A window procedure is a plain function without an object pointer, so CountingMapProc finds its
// scene here. Only one scene can be live at a time.
Scene* Scene::current_ = nullptr;
PFNWP Scene::mapProc_ = nullptr;

// Fields are padded, or cut, to the column where the place text begins: "  0  7 W 51 30 N  0.00"
// has 22 characters and gets three blanks to reach column 25.
std::string LocationLine(const std::string& fields, const std::string& placeText)
{
    std::string columns = fields;
    columns.resize(PLACE_TEXT_COLUMN, ' ');
    return testprogram::Line(columns + placeText);
}

std::vector<std::string> StandardPlaces()
{
    return {
        LocationLine("  0  7 W 51 30 N  0.00", "London, England"),
        LocationLine("  2 20 E 48 52 N  1.00", "Paris, France"),
        LocationLine(" 13 25 E 52 30 N  1.00", "Berlin, Germany"),
        LocationLine("139 45 E 35 40 N  9.00", "Tokyo, Japan"),
        LocationLine(" 74  0 W 40 43 N -5.00", "New York, USA"),
        LocationLine(" 72 50 E 19  0 N  5.30", "Bombay, India"),
    };
}

Scene::Scene(const std::vector<std::string>& lines)
{
    std::string file;
    for (const std::string& l : lines)
        file += l;
    program_ = std::make_unique<testprogram::Program>(file);
    current_ = this;
    EXPECT_TRUE(program_->start());
    // The map client exists only after the start has succeeded. The procedure replaced here is
    // kept, because CountingMapProc must hand every message on to it.
    mapProc_ = WinSubclassWindow(MapClient, CountingMapProc);
    desk().onIdle([this] { return idle(); });
    desk().pump();
    // Paints and idle calls caused by the start-up are dropped, so a scenario counts from zero.
    resetCounts();
}

// Program globals outlive a scene, so they are reset first. The desktop has to exist before
// WinInitialize. No map client is subclassed here, so the paint and command counts stay at zero.
Scene::Scene(const RESOURCES* resources)
{
    testprogram::ResetProgramState();
    bareCapture_ = std::make_unique<testprogram::StderrCapture>();
    bareDir_ = std::make_unique<testprogram::TempDir>();
    bare_ = std::make_unique<harness::Desktop>(640, 480, resources);
    current_ = this;
    AnchorBlock = WinInitialize(0);
    MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
    desk().onIdle([this] { return idle(); });
}

Scene::~Scene()
{
    // Only the bare scene opened the queue and anchor block itself, so only it closes them, in
    // reverse order and while its desktop still exists.
    if (bare_) {
        WinDestroyMsgQueue(MessageQueue);
        WinTerminate(AnchorBlock);
    }
    program_.reset();
    bare_.reset();
    bareDir_.reset();
    bareCapture_.reset();
    // Cleared last, so that map messages sent during the teardown still find a living scene.
    current_ = nullptr;
}

MRESULT EXPENTRY Scene::CountingMapProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Scene* s = current_;
    if (s && msg == WM_PAINT)
        s->paints_++;
    if (s && msg == WM_COMMAND)
        s->commands_.push_back(SHORT1FROMMP(mp1));
    return mapProc_(hwnd, msg, mp1, mp2);
}

// Replaces any steps left over from an earlier script; it does not append.
void Scene::script(std::vector<Step> steps)
{
    steps_.assign(steps.begin(), steps.end());
}

bool Scene::idle()
{
    idleCalls_++;
    if (steps_.empty()) {
        idleWithoutScript_++;
        return false;
    }
    // The step leaves the queue before it runs. It may itself open a modal box, whose waiting loop
    // comes back into idle() and must get the next step, not this one again.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step();
    return true;
}

// The send returns only when the handler is done, including any modal box it opens, so the script
// has to be set before this call. The pump then handles what was posted meanwhile.
void Scene::command(USHORT id)
{
    WinSendMsg(MapClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    desk().pump();
}

void Scene::resetCounts()
{
    paints_ = 0;
    idleCalls_ = 0;
    idleWithoutScript_ = 0;
    commands_.clear();
}

std::vector<uint32_t> Scene::mapPels()
{
    RECTL r;
    WinQueryWindowRect(MapClient, &r);
    std::vector<uint32_t> pels;
    for (int y = r.yBottom; y < r.yTop; y++)
        for (int x = r.xLeft; x < r.xRight; x++)
            pels.push_back(desk().windowPel(MapClient, x, y));
    return pels;
}

// The top byte of a pel is masked off, since only the colour counts. Each match adds 1.
int Scene::countMapPels(const RECTL& r, LONG color)
{
    uint32_t rgb = gpi::ColorToRgb(color);
    int n = 0;
    for (int y = r.yBottom; y < r.yTop; y++)
        for (int x = r.xLeft; x < r.xRight; x++)
            n += (desk().windowPel(MapClient, x, y) & 0xFFFFFF) == rgb;
    return n;
}

// Parsing leaves the place's coordinates in the globals used below, so this call overwrites them.
// The result follows the current map scale. With x1 = 50 and y1 = 100 the box covers columns 50 to
// 52 and rows 98 to 100.
RECTL Scene::markerBox(int index)
{
    ParseLocationCoordinates((SHORT)index);
    LONG y1 = (LONG)(PlaceLatitude * MapTransform.ScaleY + MapTransform.OffsetY + 1.0);
    LONG x1 = (LONG)(PlaceLongitude * MapTransform.ScaleX + MapTransform.OffsetX - 1.0);
    return RECTL{x1, y1 - 2, x1 + 3, y1 + 1};
}

RECTL Scene::labelArea(int index)
{
    RECTL box = markerBox(index);
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    LONG baseline = box.yBottom - 2;
    // Six average characters wide, so a longer name is covered only in its first part.
    return RECTL{box.xRight + 3, baseline - fm.descent, box.xRight + 3 + 6 * fm.averageWidth, baseline + fm.ascent};
}

void PushKey(host::HeadlessHost& h, unsigned vk, unsigned ch, unsigned mods)
{
    h.pushKey(vk, ch, mods, true);
    h.pushKey(vk, ch, mods, false);
}

void PushClick(host::HeadlessHost& h, int x, int y, int clicks)
{
    h.pushMouseMove(x, y);
    // Each press carries its number in the series: a double click is a press with count 1, its
    // release, then a press with count 2.
    for (int c = 1; c <= clicks; c++) {
        h.pushMouseDown(x, y, 1, c);
        h.pushMouseUp(x, y, 1);
    }
}

void PushClickOn(harness::Desktop& d, HWND hwnd)
{
    RECTL r = d.desktopRect(hwnd);
    PushClick(d.host(), (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}

HWND ActiveDialog(USHORT id)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
    if (active && WinQueryWindowUShort(active, QWS_ID) == id)
        return active;
    return NULLHANDLE;
}

HWND ActiveWindowTitled(const char* title)
{
    HWND active = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
    return active && WindowText(active) == title ? active : NULLHANDLE;
}

// Each child is followed by its own descendants before its next sibling, starting from the top of
// the z-order.
std::vector<HWND> Children(HWND hwnd)
{
    std::vector<HWND> all;
    for (HWND c = WinQueryWindow(hwnd, QW_TOP, FALSE); c; c = WinQueryWindow(c, QW_NEXT, FALSE)) {
        all.push_back(c);
        for (HWND g : Children(c))
            all.push_back(g);
    }
    return all;
}

std::vector<std::string> ChildTexts(HWND hwnd)
{
    std::vector<std::string> texts;
    for (HWND c : Children(hwnd))
        texts.push_back(WindowText(c));
    return texts;
}

std::vector<std::string> ListItems(HWND dialog)
{
    std::vector<std::string> items;
    SHORT n = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_LOCATIONLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < n; i++) {
        // The buffer starts empty, so a query that writes nothing yields an empty item; texts are
        // limited to the buffer's 256 bytes.
        char text[256] = "";
        WinSendDlgItemMsg(dialog, IDC_LOCATIONLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

int FindItem(HWND dialog, const std::string& start)
{
    std::vector<std::string> items = ListItems(dialog);
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].compare(0, start.size(), start) == 0)
            return (int)i;
    return -1;
}

// Counts rows down from the list's top edge, so it holds only while the list is not scrolled. With
// rows of 18 pels, item 2 lies at yTop - 1 - 36 - 9.
POINTL ItemPoint(harness::Desktop& d, HWND dialog, int item)
{
    RECTL r = d.desktopRect(WinWindowFromID(dialog, IDC_LOCATIONLIST));
    int row = gpi::DefaultFontMetrics().height + 2;  // the list box's row height
    return POINTL{r.xLeft + 10, r.yTop - 1 - item * row - row / 2};
}

std::string PlaceText(int index)
{
    return LocationTable[index].Text + PLACE_TEXT_COLUMN;
}

std::string StatusString()
{
    std::string s;
    for (int i = 0; i < LocationCount; i++) {
        char c = LocationTable[i].LocationStatus;
        // A clock slot is stored as a small number, not a character: slot 3 becomes '3', while
        // other statuses are copied unchanged.
        s += IsClockSlotStatus(c) ? (char)('0' + c) : c;
    }
    return s;
}

}  // namespace scene
