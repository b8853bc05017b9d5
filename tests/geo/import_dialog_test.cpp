// The Import Boundary File dialog: the open dialog's child template 525 with its two options.
#include "CommandFixture.h"
#include "geo/ImportContext.h"
#include <catch2/catch.hpp>
#include <dlgs.h>

namespace {

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchControl(HWND child, LPARAM p)
{
    ControlSearch* s = (ControlSearch*)p;
    if (GetDlgCtrlID(child) != s->id)
        return TRUE;
    s->found = child;
    return FALSE;
}

// A control of the open dialog or of its child template.
HWND FindControl(HWND dialog, int id)
{
    ControlSearch search = {id, NULL};
    EnumChildWindows(dialog, MatchControl, (LPARAM)&search);
    return search.found;
}

bool Checked(HWND dialog, int id)
{
    return SendMessageA(FindControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EnterFileName(HWND dialog, const std::string& name)
{
    if (!SetDlgItemTextA(dialog, cmb13, name.c_str()))
        SetDlgItemTextA(dialog, edt1, name.c_str());
}

int StoredInt(int index)
{
    int value = -1;
    GetIntSetting(index, -1, &value, RANGE_ANY, 0, 0);
    return value;
}

} // namespace

TEST_CASE("The import dialog shows Append image and Specify import options and stores them on OK",
          "[geo][import][dialog]")
{
    CommandFixture f;
    StoreSettingLine("fiAppend* = 0", FALSE);
    StoreSettingLine("fiOptions* = 1", FALSE);
    SECTION("a map file as the last name: Append image off and disabled")
    {
        StoreSettingLine(("fiFile* = " + f.folder + "geo_last.zvm").c_str(), FALSE);
        StoreSettingLine("fiAppend* = 1", FALSE);
        bool appendEnabled = true, append = true, options = false;
        CPromptScript script;
        script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND dialog) {
            appendEnabled = IsWindowEnabled(FindControl(dialog, IDC_IMPORT_APPEND)) != FALSE;
            append = Checked(dialog, IDC_IMPORT_APPEND);
            options = Checked(dialog, IDC_IMPORT_OPTIONS);
        }, IDCANCEL);
        CHECK(ImportBoundaryFile() == IMPORT_NOTHING);
        CHECK(script.GetErrors().empty());
        CHECK_FALSE(appendEnabled);
        CHECK_FALSE(append);
        CHECK(options);
        CHECK(f.Objects().empty());
    }
    SECTION("a click toggles an option; OK stores both and imports the file")
    {
        const std::string path = f.Write("geo_dialog.zts", "projection 0\nextents 0 10 10 0\n"
                                                           "area A - 1 5 0 0 0 10 10 10 10 0 0 0\n");
        StoreSettingLine(("fiFile* = " + path).c_str(), FALSE);
        bool before = true, after = false;
        CPromptScript script;
        script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND dialog) {
            before = Checked(dialog, IDC_IMPORT_APPEND);
            SendMessageA(FindControl(dialog, IDC_IMPORT_OPTIONS), BM_CLICK, 0, 0);
            SendMessageA(FindControl(dialog, IDC_IMPORT_APPEND), BM_CLICK, 0, 0);
            after = Checked(dialog, IDC_IMPORT_APPEND);
            EnterFileName(dialog, path);
        });
        CHECK(ImportBoundaryFile() == IMPORT_DONE);
        CHECK(script.GetErrors().empty());
        CHECK_FALSE(before);
        CHECK(after);
        CHECK(StoredInt(DS_fiAppend) == 1);
        CHECK(StoredInt(DS_fiOptions) == 0);
        CHECK(CountType(f.Objects(), DO_AREA) == 1);
    }
}

TEST_CASE("Layer records that add layers leave the last layer current", "[geo][import][list]")
{
    CommandFixture f;
    const std::string path = f.Write("geo_layers.zts", "projection 0\nextents 0 10 10 0\nlayer Roads\n"
                                                       "area A - 1 5 0 0 0 10 10 10 10 0 0 0\nlayer Rivers\n");
    PlotLayer* first = f.doc->m_layers.m_pCurrent;
    CHECK(ImportFilesIntoLayer(f.layer, CommandFixture::OneName(path).c_str()) == 1);
    CHECK(f.doc->m_layers.CountLayers() == 3);
    CHECK(f.doc->m_layers.m_pCurrent == f.doc->m_layers.GetLastLayer());
    CHECK(f.doc->m_layers.m_pCurrent != first);
}
