/*
 * Checks the list and tree control wrappers against real windows, each under a plain popup parent
 * that needs no frame or application object. Both tests fill the control, read texts and item data
 * back, look up an item from a point on the screen area it covers, and finish by deleting. Long
 * texts check that reading is not cut short.
 */
#include "afxwin.h"
#include <catch2/catch.hpp>
#include <vector>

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

    // 700 characters do not fit a small fixed buffer, so GetItemText has to cope with a text of
    // unknown length.
    CString longText('x', 700);
    for (int i = 0; i < 3; ++i) {
        CString pid;
        pid.Format("A%d", i);
        CHECK(list.InsertItem(i, pid) == i);
        // The data differs from the row number, so mixing up the two would show: row 2 holds 102.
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
    // The result is the row; the column is written into the structure.
    CHECK(list.SubItemHitTest(&hit) == 2);
    CHECK(hit.iSubItem == 1);
    // The point lies in the second column. It counts as a hit on the row because full row
    // selection is switched on above.
    CHECK(list.HitTest(rcCell.CenterPoint()) == 2);
    CHECK(list.DeleteItem(0));
    // The rows below a deleted one move up, so the former row 1 is now row 0.
    CHECK(list.GetItemText(0, 0) == "A1");
}

TEST_CASE("A tree control holds items under items with texts and data", "[window][controls]")
{
    CWnd parent;
    REQUIRE(parent.CreateEx(0, NULL, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, NULL, NULL));
    CTreeCtrl tree;
    REQUIRE(tree.Create(WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, CRect(0, 0, 280, 280), &parent,
                        11));
    HTREEITEM maps = tree.InsertItem("Pie Maps", (LPARAM)-1, TVI_ROOT);
    HTREEITEM flags = tree.InsertItem("pieFlags", 7, maps);
    HTREEITEM line = tree.InsertItem("pieLine", 9, maps);
    // With only a text the item goes to the top level, after the last one there, and its data is
    // 0.
    HTREEITEM top = tree.InsertItem("foZVM");
    REQUIRE(maps != NULL);
    CHECK(tree.GetCount() == 4);
    CHECK(tree.GetRootItem() == maps);
    CHECK(tree.GetChildItem(maps) == flags);
    CHECK(tree.GetNextSiblingItem(flags) == line);
    CHECK(tree.GetParentItem(line) == maps);
    CHECK(tree.ItemHasChildren(maps));
    CHECK_FALSE(tree.ItemHasChildren(top));
    CHECK((LPARAM)tree.GetItemData(maps) == -1);
    CHECK(tree.GetItemData(line) == 9);
    CHECK(tree.GetItemData(top) == 0);

    // Depth first: the heading, its settings, then the next top-level item.
    std::vector<CString> order;
    // After the last child the walk climbs back up: pieLine has no next sibling, so its parent's
    // next sibling follows. A null handle ends it.
    for (HTREEITEM h = tree.GetRootItem(); h != NULL; h = tree.GetNextInOrder(h))
        order.push_back(tree.GetItemText(h));
    CHECK(order == std::vector<CString>{"Pie Maps", "pieFlags", "pieLine", "foZVM"});

    CString longText('y', 600);
    CHECK(tree.SetItemText(top, longText));
    CHECK(tree.GetItemText(top) == longText);
    CHECK(tree.SetItemData(top, 42));
    CHECK(tree.GetItemData(top) == 42);

    // An item under a collapsed parent has no rectangle, so the branch is opened before
    // GetItemRect.
    tree.Expand(maps, TVE_EXPAND);
    CHECK(tree.SelectItem(line));
    CHECK(tree.GetSelectedItem() == line);
    CRect r;
    // TRUE limits the rectangle to the text, so its middle is on the item's label.
    REQUIRE(tree.GetItemRect(line, &r, TRUE));
    CHECK(tree.HitTest(r.CenterPoint()) == line);

    CHECK(tree.DeleteItem(maps));
    // Deleting the heading takes its two children with it: 4 - 3 = 1.
    CHECK(tree.GetCount() == 1);
    CHECK(tree.DeleteAllItems());
    CHECK(tree.GetCount() == 0);
    // A null handle gives an empty text.
    CHECK(tree.GetItemText(NULL).IsEmpty());
}
