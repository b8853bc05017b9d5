// Printing tests: a map view whose page holds black boxes, the default-settings store with the
// print and page settings writable, and the cups-pdf queue's output read back through poppler
// (pdfinfo for the pages, pdftoppm for the pixels at 72 dpi).
#pragma once
#include "ToolFixture.h"
#include "core/settings/defset.h"
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <set>
#include <string>
#include <vector>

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

inline std::string RunCommand(const std::string& command)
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

// The cups-pdf output folder that ./test set up.
inline std::string PdfFolder()
{
    const char* dir = getenv("ORRELIN_PDF_DIR");
    return dir ? dir : "";
}

inline std::set<std::string> ListPdfs()
{
    std::set<std::string> files;
    std::string list = RunCommand("ls -1 '" + PdfFolder() + "' 2>/dev/null");
    size_t at = 0;
    for (size_t end; (end = list.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string name = list.substr(at, end - at);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0)
            files.insert(PdfFolder() + "/" + name);
    }
    return files;
}

// A PDF that was not there before, once poppler can read it; "" after the timeout.
inline std::string WaitForNewPdf(const std::set<std::string>& before, DWORD timeoutMs = 30000)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(200)) {
        for (const std::string& f : ListPdfs())
            if (!before.count(f) && RunCommand("pdfinfo '" + f + "' 2>/dev/null").find("Pages:") != std::string::npos)
                return f;
    }
    return "";
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;   // points, as shown (after the page's rotation)
};

inline PdfInfo ReadPdfInfo(const std::string& file)
{
    PdfInfo info;
    std::string text = RunCommand("pdfinfo '" + file + "'");
    size_t p = text.find("Pages:");
    if (p != std::string::npos)
        info.pages = atoi(text.c_str() + p + 6);
    p = text.find("Page size:");
    if (p != std::string::npos)
        sscanf(text.c_str() + p + 10, "%lf x %lf", &info.width, &info.height);
    p = text.find("Page rot:");
    if (p != std::string::npos && atoi(text.c_str() + p + 9) % 180 == 90)
        std::swap(info.width, info.height);
    return info;
}

// One page rendered at 72 dpi: a pixel per point.
struct PdfPage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Black(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const unsigned char* p = &rgb[(size_t)(y * width + x) * 3];
        return p[0] < 64 && p[1] < 64 && p[2] < 64;
    }
    // The bounding box of the black pixels; right and bottom inclusive, {0,0,-1,-1} without.
    RECT InkBox() const
    {
        RECT r = {width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Black(x, y)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x);
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
        if (r.right < 0)
            r = {0, 0, -1, -1};
        return r;
    }
};

inline PdfPage RenderPdfPage(const std::string& file, int page)
{
    PdfPage out;
    char root[] = "/tmp/orrelin_pageXXXXXX";
    int fd = mkstemp(root);
    if (fd < 0)
        return out;
    close(fd);
    std::string n = std::to_string(page);
    RunCommand("pdftoppm -r 72 -f " + n + " -l " + n + " -singlefile '" + file + "' '" + root + "'");
    std::string ppm = std::string(root) + ".ppm";
    if (FILE* f = fopen(ppm.c_str(), "rb")) {
        int maxValue = 0;
        if (fscanf(f, "P6 %d %d %d", &out.width, &out.height, &maxValue) == 3 && maxValue == 255) {
            fgetc(f);
            out.rgb.resize((size_t)out.width * out.height * 3);
            if (fread(out.rgb.data(), 1, out.rgb.size(), f) != out.rgb.size())
                out.rgb.clear();
        }
        fclose(f);
    }
    remove(ppm.c_str());
    remove(root);
    return out;
}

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
