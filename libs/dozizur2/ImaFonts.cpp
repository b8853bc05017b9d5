#include "ImaFonts.h"
#include <cstring>
#include <vector>

namespace {

std::vector<IMAFONTREC>& Fonts()
{
    static std::vector<IMAFONTREC> fonts;
    return fonts;
}

int CALLBACK OnFont(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM)
{
    if (lf->lfFaceName[0] == '@')
        return 1;  // vertical variants
    std::vector<IMAFONTREC>& fonts = Fonts();
    for (const IMAFONTREC& f : fonts)
        if (lstrcmpiA(f.faceName, lf->lfFaceName) == 0)
            return 1;
    IMAFONTREC rec;
    std::memset(&rec, 0, sizeof rec);
    lstrcpynA(rec.faceName, lf->lfFaceName, sizeof rec.faceName);
    rec.pitchAndFamily = lf->lfPitchAndFamily;
    rec.charSet = lf->lfCharSet;
    fonts.push_back(rec);
    return 1;
}

} // namespace

bool ImaLoadFonts()
{
    Fonts().clear();
    HDC dc = GetDC(nullptr);
    if (!dc)
        return false;
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &lf, OnFont, 0, 0);
    ReleaseDC(nullptr, dc);
    return !Fonts().empty();
}

void ImaFreeFonts()
{
    std::vector<IMAFONTREC>().swap(Fonts());
}

int ImaGetFontCount()
{
    return int(Fonts().size());
}

BOOL ImaGetFontRecord(int index, IMAFONTREC* record)
{
    if (!record || index < 0 || index >= ImaGetFontCount())
        return FALSE;
    *record = Fonts()[size_t(index)];
    return TRUE;
}
