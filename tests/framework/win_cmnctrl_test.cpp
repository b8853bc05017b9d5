#include "afxwin.h"
#include <catch2/catch.hpp>

TEST_CASE("A list control holds rows of texts and data", "[window][controls]")
{
    CWnd parent;
    REQUIRE(parent.CreateEx(0, NULL, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
    CListCtrl list;
    REQUIRE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 280), &parent, 10));
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CHECK(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
    CHECK(list.InsertColumn(0, "PID", LVCFMT_LEFT, 100) == 0);
    CHECK(list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80) == 1);
    CHECK(list.GetColumnCount() == 2);

    CString longText('x', 700);
    for (int i = 0; i < 3; ++i) {
        CString pid;
        pid.Format("A%d", i);
        CHECK(list.InsertItem(i, pid) == i);
        list.SetItemData(i, (DWORD_PTR)(100 + i));
    }
    list.SetItemText(1, 1, longText);
    CHECK(list.GetItemCount() == 3);
    CHECK(list.GetItemText(2, 0) == "A2");
    CHECK(list.GetItemText(1, 1) == longText);
    CHECK(list.GetItemData(2) == 102);

    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    CHECK(list.GetNextItem(-1, LVNI_SELECTED) == 1);
    CRect rcCell;
    REQUIRE(list.GetSubItemRect(2, 1, LVIR_BOUNDS, rcCell));
    LVHITTESTINFO hit = {};
    hit.pt = rcCell.CenterPoint();
    CHECK(list.SubItemHitTest(&hit) == 2);
    CHECK(hit.iSubItem == 1);
    CHECK(list.HitTest(rcCell.CenterPoint()) == 2);
    CHECK(list.DeleteItem(0));
    CHECK(list.GetItemText(0, 0) == "A1");
}
