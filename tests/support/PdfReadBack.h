// The cups-pdf queue's output that ./test set up, read back through poppler: the new PDF, its
// pages, their size and text (pdfinfo, pdftotext), and a page's pixels at 72 dpi (pdftoppm).
#pragma once

#include "WaitFor.h"
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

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

// The folder ./test set up for the cups-pdf queue.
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
inline std::string WaitForNewPdf(const std::set<std::string>& before, DWORD timeoutMs = wait::kCapMs)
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

inline int PdfPages(const std::string& file)
{
    return ReadPdfInfo(file).pages;
}

// The page's text, laid out as on the page.
inline std::string PdfText(const std::string& file, int page)
{
    std::string n = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + n + " -l " + n + " '" + file + "' -");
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
    // Darker than mid grey: text and grid lines as well as black.
    bool Dark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const unsigned char* p = &rgb[(size_t)(y * width + x) * 3];
        return p[0] < 160 && p[1] < 160 && p[2] < 160;
    }
    // The bounding box of the black pixels; right and bottom inclusive, {0,0,-1,-1} without.
    RECT InkBox() const { return Bounds(0, height, &PdfPage::Black); }
    // The bounding box of the dark pixels between the rows top and bottom; {0,0,-1,-1} without.
    RECT InkBetween(int top, int bottom) const { return Bounds(top, bottom, &PdfPage::Dark); }

private:
    RECT Bounds(int top, int bottom, bool (PdfPage::*inked)(int, int) const) const
    {
        RECT r = {width, height, -1, -1};
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = 0; x < width; ++x)
                if ((this->*inked)(x, y)) {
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
