// The main road through the program as it starts up: a shapefile imported into a new map, its
// .dbf loaded as the layer's worksheet and linked by PID, a five-class hatch map with a legend,
// saved, closed and reopened (the theme rebuilt from the .dbf), saved again to the same bytes,
// and printed to the cups-pdf queue, the page read back through pdftoppm.
#include <catch2/catch.hpp>

#include "E2eSupport.h"

#include "app/Map.h"
#include "app/MainFrm.h"
#include "app/QNDocTemplate.h"
#include "core/objects/TEXTOBJ.h"
#include "core/settings/defset.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "thematic/HatchMap.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/LegendDlg.h"
#include "geo/ImportBoundaryFile.h"
#include "view/PlotView.h"
#include "resources/resource.h"
#include "tests/support/WaitFor.h"
#include "worksheet/WksHelp.h"
#include <afxprompt.h>
#include <afxres.h>
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>
#include "tests/support/FileText.h"

namespace {

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

std::set<std::string> ListPdfs()
{
    std::set<std::string> files;
    const char* dir = getenv("ORRELIN_PDF_DIR");
    if (!dir)
        return files;
    std::string list = RunCommand(std::string("ls -1 '") + dir + "' 2>/dev/null");
    size_t at = 0;
    for (size_t end; (end = list.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string name = list.substr(at, end - at);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            files.insert(std::string(dir) + "/" + name);
    }
    return files;
}

std::string WaitForNewPdf(const std::set<std::string>& before)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < wait::kCapMs; Sleep(200))
        for (const std::string& f : ListPdfs())
            if (!before.count(f) && RunCommand("pdfinfo '" + f + "' 2>/dev/null").find("Pages:") != std::string::npos)
                return f;
    return "";
}

// The first page at 72 dpi, a pixel per point.
struct Page {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    COLORREF At(int x, int y) const
    {
        const unsigned char* p = &rgb[(size_t)(y * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
    // The colour met most often in the box around (x, y), white left out.
    COLORREF Dominant(int x, int y, int half) const
    {
        std::map<COLORREF, int> counts;
        for (int v = y - half; v <= y + half; ++v)
            for (int u = x - half; u <= x + half; ++u)
                if (u >= 0 && v >= 0 && u < width && v < height && At(u, v) != RGB(255, 255, 255))
                    ++counts[At(u, v)];
        COLORREF best = RGB(255, 255, 255);
        int most = 0;
        for (auto& c : counts)
            if (c.second > most)
                best = c.first, most = c.second;
        return best;
    }
    int DarkPixels(const RECT& r) const
    {
        int n = 0;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width); ++x) {
                COLORREF c = At(x, y);
                n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
            }
        return n;
    }
};

Page Render(const std::string& pdf, const std::string& keep)
{
    Page out;
    RunCommand("pdftoppm -r 72 -f 1 -l 1 -singlefile '" + pdf + "' '" + keep + "'");
    if (FILE* f = fopen((keep + ".ppm").c_str(), "rb")) {
        int maxValue = 0;
        if (fscanf(f, "P6 %d %d %d", &out.width, &out.height, &maxValue) == 3 && maxValue == 255) {
            fgetc(f);
            out.rgb.resize((size_t)out.width * out.height * 3);
            if (fread(out.rgb.data(), 1, out.rgb.size(), f) != out.rgb.size())
                out.rgb.clear();
        }
        fclose(f);
    }
    return out;
}

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 12 && std::abs(GetGValue(a) - GetGValue(b)) <= 12 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 12;
}

std::vector<std::string> LegendTexts(PlotLayer* layer)
{
    std::vector<std::string> texts;
    if (!layer->m_pLegend)
        return texts;
    DisplayList* parts = static_cast<DL_Legend*>(layer->m_pLegend)->GetContents();
    for (POSITION pos = parts->GetHeadPosition(); pos;) {
        DisplayObject* o = parts->GetNextObject(pos);
        if (o->IsText())
            texts.push_back((LPCSTR) static_cast<DL_Text*>(o)->m_text);
    }
    return texts;
}

// Map > Load Data (Ctrl+G) on a file through the Open dialog; when refused, the text of the error
// box it gives.
std::string LoadData(CFrameWnd* frame, const std::string& file, const char* step, bool refused)
{
    CPromptScript script;
    script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND d) {
        if (!SetDlgItemTextA(d, cmb13, file.c_str()))
            SetDlgItemTextA(d, edt1, file.c_str());
    });
    std::string reported;
    if (refused)
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[1024] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            reported = text;
        });
    frame->SendMessage(WM_COMMAND, 1002);
    wait::PumpFor(100);
    CheckClean(script, step);
    return reported;
}

} // namespace

TEST_CASE("The main road: import, data, hatch map with legend, save, reopen, print", "[e2e]")
{
    const std::string folder = TempFolder("orrelin_mainroad");
    ProgramFiles files(folder);
    const std::string shp = WriteGrid(folder);
    const std::string mapPath = folder + "mainroad.zvm";
    const std::string againPath = folder + "mainroad_again.zvm";
    DeleteFileA(mapPath.c_str());
    DeleteFileA(againPath.c_str());

    // The application object lives as long as the program, as the program's own does.
    CMapApp& app = *new CMapApp;
    app.m_lpCmdLine = (LPSTR) "/Embedding";
    REQUIRE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    REQUIRE(frame);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();

    // A new map.
    CPlotDoc* doc = static_cast<CPlotDoc*>(app.GetMapTemplate()->OpenDocumentFile(NULL));
    REQUIRE(doc);
    wait::PumpFor(100);

    // Map > Import Boundary File.
    {
        CPromptScript script;
        StoreSettingLine("fiOptions* = 0", FALSE);
        StoreSettingLine("fiAppend* = 0", FALSE);
        script.AnswerDialog(IDD_IMPORT_FILES, [&](HWND d) {
            if (!SetDlgItemTextA(d, cmb13, shp.c_str()))
                SetDlgItemTextA(d, edt1, shp.c_str());
        });
        frame->SendMessage(WM_COMMAND, 1000);
        wait::PumpFor(100);
        CheckClean(script, "import");
    }
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer);
    REQUIRE(Areas(layer).size() == kColumns * kRows);

    // Map > Load Data on a copy of the .dbf whose header claims 0x7FFFFFFF records: refused at
    // once with the file named, the layer without data as before.
    {
        std::string bytes = ReadText(folder + "grid.dbf");
        REQUIRE(bytes.size() > 32);
        bytes.replace(4, 4, "\xFF\xFF\xFF\x7F", 4);
        const std::string damaged = folder + "damaged.dbf";
        REQUIRE(WriteWholeFile(damaged, bytes));
        const DWORD start = GetTickCount();
        const std::string reported = LoadData(frame, damaged, "load damaged data", true);
        CHECK(GetTickCount() - start < 10000);
        CAPTURE(reported);
        CHECK(reported.find("damaged.dbf") != std::string::npos);
        CHECK(reported.find("is damaged") != std::string::npos);
        CHECK(layer->m_pWorksheet == NULL);
        CHECK(layer->m_dbHandles[0] == 0);
        CHECK(Areas(layer).size() == kColumns * kRows);
    }

    // Map > Load Data (Ctrl+G): the .dbf as the layer's worksheet.
    LoadData(frame, folder + "grid.dbf", "load data", false);
    REQUIRE(layer->m_pWorksheet != NULL);

    // Map > Hatch Map: linked by the PID column, five ranges of VALUE.
    {
        CPromptScript script;
        script.AnswerDialog(IDD_HATCH_MAP, [](HWND d) {
            ChooseCombo(d, IDC_HATCH_VARIABLE, ": VALUE");
            ChooseCombo(d, IDC_HATCH_PID, ": PID");
            SetDlgItemTextA(d, IDC_HATCH_RANGES, "5");
        });
        frame->SendMessage(WM_COMMAND, 1081);
        wait::PumpFor(100);
        CheckClean(script, "hatch map");
    }
    REQUIRE(layer->m_wMapType == MAP_HATCH);
    HatchBlock* hatch = GetHatchRecord(layer->m_pThematic);
    REQUIRE(hatch);
    REQUIRE(hatch->numRanges == 5);
    std::vector<COLORREF> fills;
    for (int k = 0; k < 5; ++k) {
        CAPTURE(k, hatch->Ranges()[k].minimum, hatch->Ranges()[k].maximum);
        CHECK(hatch->Ranges()[k].count == kRows);
        fills.push_back(hatch->Ranges()[k].fill.fgColor);
    }
    CHECK(std::set<COLORREF>(fills.begin(), fills.end()).size() == 5);

    // Map > Load Data on a .csv that ends inside a quoted field: refused, the layer still linked
    // to its worksheet and connection, the hatch map as it was.
    {
        QNWksDoc* linked = layer->m_pWorksheet;
        const int links = linked->GetLinkCount();
        const DWORD connection = layer->m_dbHandles[0];
        const std::string damaged = folder + "damaged.csv";
        REQUIRE(WriteWholeFile(damaged, "PID,VALUE\r\nP1,5\r\n\"P2,6\r\n"));
        const std::string reported = LoadData(frame, damaged, "load damaged text data", true);
        CAPTURE(reported);
        CHECK_FALSE(reported.empty());
        CHECK(layer->m_pWorksheet == linked);
        CHECK(linked->GetLinkCount() == links);
        CHECK(layer->m_dbHandles[0] == connection);
        CHECK(std::string(layer->m_szDataPath).find("grid.dbf") != std::string::npos);
        CHECK(layer->m_wMapType == MAP_HATCH);
        CHECK(GetHatchRecord(layer->m_pThematic) == hatch);
    }

    // Map > Legend; its placement cancelled puts it bottom-right on the page.
    {
        CPromptScript script;
        script.AnswerDialog(IDD_LEGEND, [](HWND d) { SetDlgItemTextA(d, IDC_LEGEND_TITLE, "Value"); });
        const UINT_PTR timer = SetTimer(NULL, 0, 100, CancelPlacement);
        frame->SendMessage(WM_COMMAND, 1092);
        wait::PumpFor(200);
        KillTimer(NULL, timer);
        CheckClean(script, "legend");
    }
    REQUIRE(layer->m_pLegend != NULL);
    const std::vector<std::string> legend = LegendTexts(layer);
    CAPTURE(legend);
    REQUIRE(legend.size() >= 6);
    CHECK(legend[0] == "Value");

    // Save, close, reopen: the theme comes back from the .dbf with the same legend.
    REQUIRE(doc->OnSaveDocument(mapPath.c_str()));
    const std::string saved = ReadText(mapPath);
    REQUIRE(!saved.empty());
    app.CloseAllDocuments(TRUE);
    wait::PumpFor(100);
    {
        CPromptScript script;
        doc = static_cast<CPlotDoc*>(app.OpenDocumentFile(mapPath.c_str()));
        wait::PumpFor(200);
        CheckClean(script, "reopen");
    }
    REQUIRE(doc);
    layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer);
    CHECK(layer->m_wMapType == MAP_HATCH);
    CHECK(layer->m_pWorksheet != NULL);
    CHECK(LegendTexts(layer) == legend);
    hatch = GetHatchRecord(layer->m_pThematic);
    REQUIRE(hatch);
    for (int k = 0; k < 5; ++k)
        CHECK(hatch->Ranges()[k].count == kRows);

    // Saved again unchanged: the same bytes.
    REQUIRE(doc->OnSaveDocument(againPath.c_str()));
    CHECK(ReadText(againPath) == saved);

    // File > Print straight to the default printer (the cups-pdf queue), on letter paper at 100 %.
    StoreSettingLine("prReduce* = t", FALSE);
    StoreSettingLine("prScale* = 100", FALSE);
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    const std::set<std::string> before = ListPdfs();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    const std::string pdf = WaitForNewPdf(before);
    REQUIRE(!pdf.empty());
    const Page page = Render(pdf, "/tmp/orrelin_mainroad_page");
    REQUIRE(page.width > 0);
    // Page thousandths of an inch from its top-left corner to points.
    const RECT& sheet = doc->m_rcPage;
    auto toX = [&](double x) { return (int)((x - sheet.left) * 72 / 1000); };
    auto toY = [&](double y) { return (int)((y - sheet.top) * 72 / 1000); };
    std::vector<DisplayObject*> areas = Areas(layer);
    REQUIRE(areas.size() == kColumns * kRows);
    for (size_t i = 0; i < areas.size(); ++i) {
        const RECT& r = areas[i]->m_rect;
        const int x = toX((r.left + r.right) / 2.0), y = toY((r.top + r.bottom) / 2.0);
        const COLORREF seen = page.Dominant(x, y, std::max(2, (int)((r.right - r.left) * 72 / 1000 / 4)));
        CAPTURE(i, x, y, seen, fills[i / kRows]);
        CHECK(Near(seen, fills[i / kRows]));
    }
    const RECT& box = layer->m_pLegend->m_rect;
    const RECT legendBox = {toX(box.left), toY(box.top), toX(box.right), toY(box.bottom)};
    CAPTURE(legendBox.left, legendBox.top, legendBox.right, legendBox.bottom);
    CHECK(page.DarkPixels(legendBox) > 20);

    app.CloseAllDocuments(TRUE);
    // The frame is left to the process's end: destroyed before ExitInstance, the run's failures
    // were lost from the exit code.
    app.ExitInstance();
}
