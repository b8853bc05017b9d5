/*
 * Checks a list view that draws its own rows and lets cells be edited in place. ViewHost puts the
 * view into a host window with three columns and two rows. The tests draw a row into a bitmap,
 * measure shortened texts, or move the real mouse pointer and open the label editor. The editor
 * takes its column from the pointer's position when it opens, so PointAt must come before
 * EditLabel. Giving the focus to the host window then ends the editing and stores the text.
 */
#include "UiTestSupport.h"
#include "ui/ListEditView.h"

namespace {

struct ViewHost {
    HostWindow host;
    CListEditView* view;
    ViewHost()
    {
        view = new CListEditView;
        REQUIRE(view->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host.wnd, 1));
        CListCtrl& list = view->GetListCtrl();
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "Note", LVCFMT_LEFT, 90);
        const char* rows[][3] = {{"alpha", "1", "first"}, {"beta", "2", "second"}};
        for (int r = 0; r < 2; r++) {
            list.InsertItem(r, rows[r][0]);
            list.SetItemText(r, 1, rows[r][1]);
            list.SetItemText(r, 2, rows[r][2]);
        }
    }
    // An MFC view deletes itself once its window is destroyed, so the object made with new must
    // not be deleted here as well.
    ~ViewHost() { view->DestroyWindow(); }
    // Puts the mouse over the cell (the label editor starts where the mouse is).
    void PointAt(int row, int column)
    {
        CListCtrl& list = view->GetListCtrl();
        CRect bounds;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        // The point is 5 pixels into the cell. For column 2 that is 80 + 60 + 5 = 145 pixels from
        // the left edge of the row.
        int x = bounds.left + 5;
        for (int c = 0; c < column; c++)
            x += list.GetColumnWidth(c);
        CPoint p(x, (bounds.top + bounds.bottom) / 2);
        // The row's rectangle is in client coordinates, while SetCursorPos expects screen
        // coordinates.
        view->ClientToScreen(&p);
        SetCursorPos(p.x, p.y);
    }
};

COLORREF DrawnRowColour(CListEditView* view, int row)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context is monochrome and a bitmap
    // compatible with it would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 400, 200);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_LISTVIEW;
    item.itemID = (UINT)row;
    item.hDC = dc;
    // itemState is left at 0, so the highlight of a selected row has to come from the list's own
    // state and not from this structure.
    view->DrawItem(&item);
    CRect bounds;
    view->GetListCtrl().GetItemRect(row, &bounds, LVIR_BOUNDS);
    // Right of the columns: the row's colour reaches the client width.
    COLORREF colour = GetPixel(dc, 390, (bounds.top + bounds.bottom) / 2);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return colour;
}

} // namespace

TEST_CASE("The list edit view is a single-selection owner-drawn report that edits labels", "[listeditview]")
{
    ViewHost h;
    DWORD style = h.view->GetStyle();
    // ViewHost asks for WS_CHILD and WS_VISIBLE only, so the list styles checked here are added by
    // the view itself.
    CHECK((style & LVS_TYPEMASK) == LVS_REPORT);
    CHECK(style & LVS_SINGLESEL);
    CHECK(style & LVS_SHOWSELALWAYS);
    CHECK(style & LVS_EDITLABELS);
    CHECK(style & LVS_OWNERDRAWFIXED);

    CListCtrl& list = h.view->GetListCtrl();
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CHECK(DrawnRowColour(h.view, 0) == GetSysColor(COLOR_HIGHLIGHT));
    CHECK(DrawnRowColour(h.view, 1) == GetSysColor(COLOR_WINDOW));
}

TEST_CASE("Texts too wide for their column end with three dots", "[listeditview]")
{
    HDC dc = GetDC(NULL);
    SIZE size;
    GetTextExtentPoint32A(dc, "short", 5, &size);
    // A text exactly as wide as its column is not shortened.
    CHECK(std::string(CListEditView::FitTextWithEllipsis(dc, "short", size.cx)) == "short");
    CString cut = CListEditView::FitTextWithEllipsis(dc, "a rather long description", 60);
    CHECK(cut.Right(3) == "...");
    GetTextExtentPoint32A(dc, cut, cut.GetLength(), &size);
    CHECK(size.cx <= 60);
    CHECK(cut.GetLength() > 3);
    // When not even the dots fit, they are returned anyway, so the result can be wider than the
    // width asked for.
    CHECK(std::string(CListEditView::FitTextWithEllipsis(dc, "abc", 1)) == "...");
    ReleaseDC(NULL, dc);
}

TEST_CASE("The label editor edits the column under the mouse", "[listeditview]")
{
    ViewHost h;
    CListCtrl& list = h.view->GetListCtrl();
    // The view takes the focus first, so that moving it to the host later counts as leaving the
    // editor.
    h.view->SetFocus();
    h.PointAt(1, 2);
    HWND edit = list.EditLabel(1);
    REQUIRE(edit != NULL);
    CHECK(h.view->GetEditColumn() == 2);
    CHECK(WindowText(edit) == "second");
    CRect r, bounds;
    GetWindowRect(edit, &r);
    h.view->ScreenToClient(&r);
    list.GetItemRect(1, &bounds, LVIR_BOUNDS);
    // The editor opens where the third column starts, after the 80 and 60 pixels of the first two,
    // and one pixel above the row.
    CHECK(r.left == bounds.left + 80 + 60);
    CHECK(r.top == bounds.top - 1);

    SetWindowTextA(edit, "changed");
    h.host.wnd.SetFocus();
    CHECK(h.view->GetEditColumn() == -1);
    CHECK(std::string(list.GetItemText(1, 2)) == "changed");
    CHECK(std::string(list.GetItemText(1, 0)) == "beta");
    // Ending the edit also takes the selection and the focus mark off the row.
    CHECK((list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED)) == 0);

    // An empty text changes nothing; past the last column no editor opens.
    h.PointAt(0, 1);
    edit = list.EditLabel(0);
    REQUIRE(edit != NULL);
    CHECK(h.view->GetEditColumn() == 1);
    SetWindowTextA(edit, "");
    h.host.wnd.SetFocus();
    CHECK(std::string(list.GetItemText(0, 1)) == "1");
    // There is no column 3, so the point lies 5 pixels past the last one, at 80 + 60 + 90 + 5 =
    // 235.
    h.PointAt(0, 3);
    CHECK(list.EditLabel(0) == NULL);
    CHECK(h.view->GetEditColumn() == -1);
}
