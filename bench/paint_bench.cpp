// Paints maps of small areas into an off-screen map view of 1,000 x 1,000 pixels, as a deferred
// paint (asking for waiting input between objects) and as a synchronous one, and prints the
// median times of five runs next to those of raw GDI Polygon calls on the same device points
// into the same DIB with the same pen and brush, with the spread of the five runs. The maps:
// circles of 100 vertices and squares (4 corners), 1,000, 10,000 and 100,000 of each on a grid
// over the page.
// The reference is the least any program can spend to put these areas on this device: one
// Polygon call per area on points already in device pixels, the pen and brush selected once.
// The map's paint does all a view's paint does for them (the visible test, attributes, the
// page-to-device mapping and the far-contour checks of every object) with a new layer's show
// mask.
// Each timed pass comes right after an untimed one of the same kind.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/paint_bench.exe.so [count ...]
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "view/CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "view/ImagingTable.h"
#include "document/Layer.h"
#include "app/Map.h"
#include "core/services/Memory.h"
#include "document/PlotDoc.h"
#include "view/PlotView.h"
#include "core/objects/area.h"
#include "view/gdc.h"
#include "BenchDigest.h"
#include "BenchStats.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int kRuns = 5;
const int kSize = 1000;
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

struct Shape {
    const char* name;
    int vertices;  // the closing vertex included
    bool circle;
};
const Shape kShapes[] = {{"circles", 100, true}, {"squares", 5, false}};

// Area i of count on a square grid over the page: a circle of vertices points or a square.
void AreaPoints(const RECT& page, const Shape& shape, int i, int count, std::vector<tagGPOINT>& v)
{
    const int columns = (int)std::ceil(std::sqrt((double)count));
    const int rows = (count + columns - 1) / columns;
    const double stepX = (page.right - page.left) / (double)columns, stepY = (page.bottom - page.top) / (double)rows;
    const double cx = page.left + (i % columns + 0.5) * stepX, cy = page.top + (i / columns + 0.5) * stepY;
    const double rx = 0.4 * stepX, ry = 0.4 * stepY;
    v.resize(shape.vertices);
    if (shape.circle) {
        for (int k = 0; k < shape.vertices; ++k) {
            const double a = 2 * M_PI * k / (shape.vertices - 1);
            v[k] = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
        }
    } else {
        v = {{cx - rx, cy - ry}, {cx + rx, cy - ry}, {cx + rx, cy + ry}, {cx - rx, cy + ry}, {cx - rx, cy - ry}};
    }
    v.back() = v.front();
}

// Each object leaves its list as it is deleted.
void ClearList(DisplayList* list)
{
    while (!list->IsEmpty())
        delete (DisplayObject*)list->GetHead();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts = {1000, 10000, 100000};
    if (argc > 1) {
        counts.clear();
        for (int a = 1; a < argc; ++a)
            counts.push_back(atoi(argv[a]));
    }
    CMapApp* app = new CMapApp;
    app->SetRegistryKey("OrrelinPaintBench");
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    ImaInit(&init, &GetImagingTable());
    CAppSettings::SetPlatform(PLATFORM_NT);
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CAppSettings::SetScreenResolution(96, 96);

    CWnd frame;
    frame.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP, 0, 0, kSize, kSize, NULL, NULL);
    CPlotDoc* doc = new CPlotDoc;
    doc->m_bAutoDelete = FALSE;
    CPlotView* view = new CPlotView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    view->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kSize, kSize), &frame, 1, &context);
    CCurrentDocGuard guard(doc, view);
    InstallDrawableHost();
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();
    view->ZoomToPage();

    CRect client;
    view->GetClientRect(&client);
    CDibGDC dib(client.Width(), client.Height(), 24, 0);
    HDC dc = dib.GetAssociatedDC();
    view->PrepareGDC(&dib);
    RECT update = client;
    view->ClientDPtoLP((POINT*)&update, 2);

    // Each pass times itself from a clear DIB. As in a view's paint, a deferred one starts its
    // interval of looks for input.
    auto paint = [&](WORD state) {
        ::PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
        CAppSettings::SetStateFlags(state);
        StartInputPollInterval();
        auto t = bench::Now();
        doc->DrawLayers(&dib, &update, FALSE);
        ::GdiFlush();
        const double seconds = bench::SecondsSince(t);
        CAppSettings::SetStateFlags(0);
        return seconds;
    };
    std::vector<std::vector<POINT>> device;
    auto polygons = [&] {
        ::PatBlt(dc, 0, 0, client.Width(), client.Height(), WHITENESS);
        HBRUSH brush = ::CreateSolidBrush(kFill.fgColor);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
        auto t = bench::Now();
        for (const auto& d : device)
            ::Polygon(dc, d.data(), (int)d.size());
        ::GdiFlush();
        const double seconds = bench::SecondsSince(t);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
        return seconds;
    };

    for (const Shape& shape : kShapes)
        for (const int count : counts) {
            // The areas, and the same device points from the view's mapping.
            device.assign(count, {});
            HDC prepared = view->GetPreparedDC();
            std::vector<tagGPOINT> points;
            for (int i = 0; i < count; ++i) {
                AreaPoints(doc->m_rcPage, shape, i, count, points);
                tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
                std::copy(points.begin(), points.end(), v);
                CreateArea(list, 0, v, (UINT)points.size(), NULL, 1, &kLine, &kFill, 1);
                std::vector<POINT>& d = device[i];
                for (const tagGPOINT& p : points)
                    d.push_back({(LONG)std::lround(p.x), (LONG)std::lround(p.y)});
                ::LPtoDP(prepared, d.data(), (int)d.size());
            }
            ::ReleaseDC(view->m_hWnd, prepared);

            // Every timed pass follows an untimed one of its own kind, so that each side finds its
            // own data in the caches as far as they hold it, whatever ran before.
            std::vector<double> deferred, synchronous, raw;
            for (int run = 0; run < kRuns; ++run) {
                paint(0);
                deferred.push_back(paint(0));
                paint(PAINT_DRAWING);
                synchronous.push_back(paint(PAINT_DRAWING));
                polygons();
                raw.push_back(polygons());
            }
            // The map's pixels, to compare two builds.
            paint(PAINT_DRAWING);
            const size_t bytes = (size_t)((client.Width() * 3 + 3) & ~3) * client.Height();
            printf("%d %s, %d vertices each, medians of %d runs, pixels %016llx\n", count, shape.name, shape.vertices,
                   kRuns, (unsigned long long)bench::Digest(dib.GetBits(), bytes));
            const std::string name = std::string("paint-") + shape.name + "-" + std::to_string(count);
            bench::ReportRatio((name + "-deferred").c_str(), "Polygon", deferred, raw, 1.3);
            bench::ReportRatio((name + "-synchronous").c_str(), "Polygon", synchronous, raw, 1.3);
            ClearList(list);
        }

    view->DestroyWindow();
    frame.DestroyWindow();
    delete doc;
    return 0;
}
