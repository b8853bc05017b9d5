// A map view in a frame window with the handle, ruler, tracker and select-tool operations
// installed, its document and view pinned as current, and a mapping of ten logical units per
// pixel with logical (0, 0) at the client's top-left corner.
#pragma once
#include "view/CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "core/geom/GeomMatrix.h"
#include "core/services/HandleGuard.h"
#include "document/Layer.h"
#include "MapViewFixture.h"
#include "view/Ruler.h"
#include "view/Tracker.h"
#include "view/handle.h"
#include "view/select.h"
#include <memory>
#include <vector>

// A box whose bounds follow its transform; Edit only counts.
class BoxShape : public DisplayObject
{
public:
    // m_base keeps the untransformed box; m_rect is what the transform makes of it.
    explicit BoxShape(RECT r, BYTE type = DO_AREA) : DisplayObject(type), m_base(r) { m_rect = r; }
    DisplayObject* Clone(DisplayList*) override { return NULL; }
    BOOL IsTypeVisible() override { return TRUE; }
    void ApplyTypeVisibility() override {}
    void Draw(CGDC*) override {}
    CString* GetTypeName(CString* out) override
    {
        *out = "Box";
        return out;
    }
    int GetPropertyText(int, CString& text, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*) override
    {
        text.Empty();
        return 0;
    }
    void DeselectIfTypeHidden() override {}
    BOOL CollectIfLabelled(RelinkTable*, DWORD) override { return TRUE; }
    void RelinkLabels(RelinkTable*, int*) override {}
    // Works from m_base and not from m_rect, so a second call does not apply the transform twice.
    // Sorting the two corners keeps left <= right when the transform mirrors: {0, 0, 100, 50} with
    // x negated gives the x values 0 and -100, so m_rect becomes {-100, 0, 0, 50}.
    void Recalc(BOOL a, BOOL b, BOOL c, BOOL d, BOOL e) override
    {
        // No transform block is the identity.
        GMAT2 identity;
        identity.SetIdentity();
        const GMAT2* m = m_pTransform ? static_cast<const GMAT2*>(m_pTransform) : &identity;
        const tagGPOINT in[2] = {{(double)m_base.left, (double)m_base.top}, {(double)m_base.right, (double)m_base.bottom}};
        POINT p[2];
        m->TransformToPoints(in, p, 2);
        m_rect = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                  std::max(p[0].y, p[1].y)};
        // The base class runs last, when m_rect already holds the new bounds.
        DisplayObject::Recalc(a, b, c, d, e);
    }
    BOOL Edit() override
    {
        ++edits;
        return FALSE;
    }
    RECT m_base;
    int edits = 0;
};

inline bool operator==(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != 0;
}

struct ToolFixture {
    // map brings a view of its own; the view made here is a second one on the same document,
    // inside a frame.
    ToolFixture() : map(500, 400)
    {
        // Moves the real cursor off the 500 x 400 windows so that it adds no mouse messages of its
        // own.
        SetCursorPos(1000, 700);
        frame = new CFrameWnd;
        frame->Create(NULL, "Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 400));
        doc = map.doc;
        view = new CPlotView;
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        view->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), frame, AFX_IDW_PANE_FIRST, &context);
        DrainMessages();
        CAppSettings::SetHandleSize(63);
        CAppSettings::SetAperture(50);
        CAppSettings::SetRulerOrgAtTopLeft(FALSE);
        CAppSettings::SetPartialSel(FALSE);
        ComputeHandleSize(TRUE);
        guard.reset(new CCurrentDocGuard(doc, view));
        LoadViewRulerSettings(view);
        view->m_hRuler.wFlags = view->m_vRuler.wFlags = 0;
        // One pixel at 96 dpi and LogPerInch 1000 is 1000 / 96 = 10.42 logical units; dividing
        // that by 10 gives the zoom, 1.04, at which a pixel is 10 units.
        view->SetZoom(0, 0, 1000.0 / 96 / 10);
        DrainMessages();
        ViewTestApp().SetActiveView(view, ACTIVE_VIEW_MAP);
        InstallSelectionHandles();
        InstallRulers();
        InstallShapeTracker();
        SetHitHandle(HIT_NONE);
        layer = doc->m_layers.m_pCurrent;
        list = layer->GetObjectList();
        hwnd = view->m_hWnd;
    }
    // The guard lets go of the document and the view before the view is destroyed. The document
    // itself goes later, with the member map.
    ~ToolFixture()
    {
        ViewTestApp().SetActiveView(NULL, ACTIVE_VIEW_NONE);
        SetSelectionHandleHooks(NULL);
        ShowRulers(FALSE);
        guard.reset();
        view->DestroyWindow();
        frame->DestroyWindow();
        DrainMessages();
    }
    BoxShape* Add(RECT r, BYTE type = DO_AREA)
    {
        BoxShape* box = new BoxShape(r, type);
        list->AddObject(box);
        return box;
    }
    void Select(std::initializer_list<DisplayObject*> objects)
    {
        list->DeselectAll(FALSE);
        for (DisplayObject* o : objects)
            o->Select(FALSE, FALSE, FALSE, FALSE);
        // Statistics and handles are computed after the loop, from the finished selection.
        list->RefreshSelectionStats();
        ComputeSelectionHandles();
    }
    // Queues the message; the view sees it once the queue is pumped, for instance by
    // DrainMessages.
    void Post(UINT message, WPARAM flags, int x, int y) { PostMessageA(hwnd, message, flags, MAKELPARAM(x, y)); }
    // The view's client pixels.
    std::vector<COLORREF> Pixels(RECT r)
    {
        // Colours come row by row; right and bottom are excluded, so a 3 x 2 rect gives 6 entries.
        std::vector<COLORREF> out;
        HDC dc = GetDC(hwnd);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.push_back(GetPixel(dc, x, y));
        ReleaseDC(hwnd, dc);
        return out;
    }
    COLORREF Pixel(int x, int y) { return Pixels({x, y, x + 1, y + 1})[0]; }

    // Declared first, so it saves the hooks before the Install calls run and restores them after
    // the other members are gone.
    HooksScope hooks;
    MapViewFixture map;
    CFrameWnd* frame;
    CPlotDoc* doc;
    CPlotView* view;
    std::unique_ptr<CCurrentDocGuard> guard;
    PlotLayer* layer;
    DisplayList* list;
    HWND hwnd;
};
