// Export metadata of CGDC, recorded as GDI comments: "ORMD", the 32-bit code, then the record
// (a 32-bit value and the text with its terminator, or the raw projection or datum bytes).
#include <cstring>
#include <vector>
#include "GDC.h"
#include "GdcState.h"

BOOL CGDC::Metadata(int code, const void* record)
{
    if (!m_hGDC || !record)
        return FALSE;
    if (!m_hGDC->exportMeta)
        return TRUE;
    std::vector<BYTE> data(8);
    std::memcpy(data.data(), "ORMD", 4);
    const INT32 code32 = code;
    std::memcpy(data.data() + 4, &code32, 4);
    auto append = [&data](const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        data.insert(data.end(), b, b + n);
    };
    switch (code) {
    case IMA_META_PID:
    case IMA_META_SID:
    case IMA_META_LAYERNAME:
    case IMA_META_TEXT:
    case IMA_META_LAYER: {
        const IMAMETAREC* rec = static_cast<const IMAMETAREC*>(record);
        const char* text = rec->text ? rec->text : "";
        append(&rec->value, sizeof rec->value);
        append(text, std::strlen(text) + 1);
        break;
    }
    case IMA_META_PROJECTION:
        append(record, IMA_PROJDATA_SIZE);
        break;
    case IMA_META_DATUM: {
        const IMADATUMREC* rec = static_cast<const IMADATUMREC*>(record);
        append(&rec->value, sizeof rec->value);
        append(rec->datum, IMA_DATUM_SIZE);
        break;
    }
    default:
        return FALSE;
    }
    return GdiComment(m_hGDC->hdc, UINT(data.size()), data.data());
}
