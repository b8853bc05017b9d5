// Printing tests: a map view whose page holds black boxes and the default-settings store with the
// print and page settings writable; the output is read back through tests/support/PdfReadBack.h.
#pragma once
#include "ToolFixture.h"
#include "core/settings/defset.h"
#include "tests/support/PdfReadBack.h"
#include <string>

// A box drawn filled in black; the hook runs after it drew.
class InkBox : public BoxShape
{
public:
    explicit InkBox(RECT r) : BoxShape(r, DO_RECTANGLE) {}
    void Draw(CGDC* dc) override
    {
        zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(dc);
        z->InitLineBundle(RGB(0, 0, 0), zvc::ZVC_LS_NULL, 0);
        z->InitFillBundle(RGB(0, 0, 0), RGB(0, 0, 0), zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_SOLID, 1.0f);
        z->Rectangle(tagGRECT{(double)m_rect.left, (double)m_rect.top, (double)m_rect.right, (double)m_rect.bottom});
        ++draws;
        if (afterDraw)
            afterDraw();
    }
    int draws = 0;
    std::function<void()> afterDraw;
};

// Every setting without value and with the '*' marker for the ones the tests write.
struct PrintSettings {
    PrintSettings()
    {
        Clear();
        for (const char* name : {"prReduce", "prScale", "prXover", "prYover", "xPageSize", "yPageSize", "psLandscape"})
            Set(name, "");
    }
    ~PrintSettings() { Clear(); }
    static void Clear()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
    static void Set(const char* name, const char* value)
    {
        std::string line = std::string(name) + "* = " + value;
        StoreSettingLine(line.c_str(), FALSE);
    }
    static std::string Get(int index)
    {
        char text[200];
        GetTextSetting(index, "", text, sizeof text);
        return text;
    }
};

// The map fixture with a page of width x height thousandths (LogPerInch 1000) and its title.
struct PrintFixture : ToolFixture {
    PrintFixture(int width, int height, BOOL landscape, const char* title)
    {
        doc->m_rcPage = {-(width / 2), -(height / 2), -(width / 2) + width, -(height / 2) + height};
        doc->m_bLandscape = landscape ? 1 : 0;
        doc->SetTitle(title);
    }
    // A black box at (x, y) thousandths from the page's top-left, size thousandths wide and high.
    InkBox* AddInk(int x, int y, int size)
    {
        const RECT& p = doc->m_rcPage;
        InkBox* box = new InkBox({p.left + x, p.top + y, p.left + x + size, p.top + y + size});
        list->AddObject(box);
        return box;
    }
    PrintSettings settings;
};
