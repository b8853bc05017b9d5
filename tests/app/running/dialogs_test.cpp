// The file and print dialogs of the running program as a user meets them: where they stand,
// where they start and what typing in their name box does; and what Export says once done.
#include "RunningProgram.h"

#include "geo/ProjParamDlg.h"
#include "geo/ProjectionDlg.h"
#include "libs/zvproj/PrjWkt.h"
#include "view/OrrelinPrintDialog.h"

using namespace running;

namespace {

// How far the window's centre lies from the main window's, in pixels on either axis.
LONG OffCentre(HWND window)
{
    RECT w, f;
    GetWindowRect(window, &w);
    GetWindowRect(Frame().m_hWnd, &f);
    return std::max(std::abs((w.left + w.right) / 2 - (f.left + f.right) / 2),
                    std::abs((w.top + w.bottom) / 2 - (f.top + f.bottom) / 2));
}

// What a file dialog showed when it opened, and what a key typed into it made of its name.
struct Opened {
    LONG offCentre = -1;
    std::string name, typed, folder;
    bool focused = false;
};

Opened LookAt(HWND dialog)
{
    wait::PumpFor(100);   // the dialog settled, as a user sees it
    Opened o;
    o.offCentre = OffCentre(dialog);
    HWND edit = GetFocus();
    char text[MAX_PATH] = "";
    GetWindowTextA(edit, text, sizeof text);
    o.name = text;
    HWND field = GetDlgItem(dialog, edt1) ? GetDlgItem(dialog, edt1) : GetDlgItem(dialog, cmb13);
    o.focused = edit == field || IsChild(field, edit);
    SendMessageA(edit, WM_CHAR, 'Q', 1);
    GetWindowTextA(edit, text, sizeof text);
    o.typed = text;
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof text, (LPARAM)text);
    o.folder = text;
    return o;
}

// The dialog of the command as it opened, then cancelled.
Opened Shown(UINT command, UINT dialog)
{
    Opened opened;
    CPromptScript script;
    script.AnswerDialog(dialog, [&](HWND d) { opened = LookAt(d); }, IDCANCEL);
    Command(command);
    CheckClean(script, "file dialog");
    return opened;
}

std::string Folder(const std::string& path)
{
    return path.substr(0, path.find_last_of("\\/"));
}

bool SameFolder(std::string a, std::string b)
{
    while (!a.empty() && a.back() == '\\')
        a.pop_back();
    while (!b.empty() && b.back() == '\\')
        b.pop_back();
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

} // namespace

TEST_CASE("Save As and Export open over the main window in the last folder used, their name selected",
          "[dialogs]")
{
    NewMap();
    const std::string folder = TempFolder() + "dialogs\\";
    CreateDirectoryA(folder.c_str(), NULL);
    const std::string shp = WriteSquares("dialogs\\squares", 2, 1, 4);
    ImportShapefile(shp);   // the last file chosen lies in that folder

    for (UINT command : {(UINT)ID_FILE_SAVE_AS, 1001u}) {
        CAPTURE(command);
        const Opened opened = Shown(command, AFX_IDD_FILESAVE);
        CHECK(opened.offCentre <= 2);
        CHECK(opened.focused);
        CHECK_FALSE(opened.name.empty());
        CHECK(opened.typed == "Q");   // the proposed name was selected: typing replaced it
        CHECK(SameFolder(opened.folder, Folder(shp)));
    }
    // The other folder chosen in Save As is where the next dialog starts.
    const std::string other = TempFolder() + "dialogs_other\\";
    CreateDirectoryA(other.c_str(), NULL);
    DeleteFileA((other + "saved.zvm").c_str());
    {
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
            SetDlgItemTextA(d, cmb13, (other + "saved.zvm").c_str());
            SetDlgItemTextA(d, edt1, (other + "saved.zvm").c_str());
        });
        Command(ID_FILE_SAVE_AS);
        CheckClean(script, "save as");
    }
    REQUIRE(GetFileAttributesA((other + "saved.zvm").c_str()) != INVALID_FILE_ATTRIBUTES);
    const Opened opened = Shown(ID_FILE_OPEN, AFX_IDD_FILEOPEN);
    CHECK(opened.offCentre <= 2);
    CHECK(SameFolder(opened.folder, other));
}

namespace {

// File > Export of the current layer to a new shapefile, its name typed in the save dialog.
void ExportTo(const std::string& target)
{
    DeleteFileA(target.c_str());
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
        SetDlgItemTextA(d, cmb13, target.c_str());
        SetDlgItemTextA(d, edt1, target.c_str());
    });
    Command(1001);
    CheckClean(script, "export");
}

} // namespace

TEST_CASE("Export says in the status bar what it wrote", "[dialogs][export]")
{
    NewMap();
    ImportShapefile(WriteSquares("exporting", 3, 1, 4));
    const std::string target = TempFolder() + "exported_squares.shp";
    ExportTo(target);
    REQUIRE(GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES);
    CHECK(Pane(0) == "Exported 3 objects to " + target);
}

TEST_CASE("A map converted to UTM exports a .prj that puts its areas where the map has them", "[dialogs][export]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("utm", 2, 1, 4));
    {
        // Map > Convert Projection to UTM zone 17 north: the zone is worked out on Clarke 1866.
        CPromptScript script;
        script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND d) {
            combo::ChooseCode(d, IDC_PROJ_TYPE, 4);
            combo::ChooseCode(d, IDC_PROJ_DATUM, 17);
        });
        Command(1098);
        CheckClean(script, "convert projection");
    }
    REQUIRE(doc->m_mapSettings.projection.m_params.type == 4);
    const std::string target = TempFolder() + "exported_utm.shp";
    ExportTo(target);
    // The first square's first corner (81.15 W, 36.5 N) where cs2cs puts it in UTM 17 on Clarke 1866,
    // and the .prj on that ellipsoid (WGS 84 would put the corner 200 m further north).
    SHPHandle shp = SHPOpenLL(target.c_str(), "rb", Win32ShapeHooks());
    REQUIRE(shp != NULL);
    SHPObject* square = SHPReadObject(shp, 0);
    REQUIRE(square != NULL);
    CHECK(square->padfX[0] == Approx(486566.383).margin(0.5));
    CHECK(square->padfY[0] == Approx(4039216.689).margin(0.5));
    SHPDestroyObject(square);
    SHPClose(shp);
    const std::string wkt = ReadText(target.substr(0, target.size() - 4) + ".prj");
    INFO(wkt);
    ZVProj::PrjProjection header;
    REQUIRE(ZVProj::ParsePrjWkt(wkt.c_str(), header));
    CHECK(header.projection.type == ZVProj::PROJTYPE_UTM);
    CHECK(header.projection.majorAxis == Approx(6378206.4).epsilon(0).margin(1e-3));
    CHECK(1 / header.projection.flattening == Approx(294.9786982));
}

TEST_CASE("The Print dialog opens over the main window", "[dialogs][print]")
{
    NewMap();
    ImportShapefile(WriteSquares("printing", 2, 1, 4));
    LONG off = -1;
    CPromptScript script;
    script.AnswerDialog(IDD_ORRELIN_PRINT, [&](HWND d) { off = OffCentre(d); }, IDCANCEL);
    Command(ID_FILE_PRINT);
    CheckClean(script, "print dialog");
    CHECK(off >= 0);
    CHECK(off <= 2);
}

TEST_CASE("A dialog opened from Map Projection gives input back to it, not to the main window", "[dialogs]")
{
    NewMap();
    ImportShapefile(WriteSquares("nested", 4, 3, 4));
    HWND settingsOwner = NULL, projection = NULL;
    BOOL frameEnabled = TRUE, projectionEnabled = FALSE;
    CPromptScript script;
    script.AnswerDialog(IDD_MAP_PROJECTION, [&](HWND d) {
        projection = d;
        combo::ChooseCode(d, IDC_PROJ_TYPE, 5);
        SendMessageA(GetDlgItem(d, IDC_PROJ_SETTINGS), BM_CLICK, 0, 0);
        frameEnabled = IsWindowEnabled(Frame().m_hWnd);
        projectionEnabled = IsWindowEnabled(d);
    }, IDCANCEL);
    script.AnswerDialog(IDD_PROJ_PARAMS, [&](HWND d) { settingsOwner = GetWindow(d, GW_OWNER); }, IDCANCEL);
    Command(1098);
    CheckClean(script, "projection settings");
    CHECK(settingsOwner == projection);
    CHECK_FALSE(frameEnabled);
    CHECK(projectionEnabled);
    CHECK(IsWindowEnabled(Frame().m_hWnd));
}
