// Workbooks (format 5) read through FreeXL, BIFF5 and BIFF8: options Sheet (by name), SheetIndex
// (by position, else the first), CountSheetsAndStop and PickSheetAndStop. FreeXL's errors become engine codes from 100.
#include "WksFiles.h"

#include <freexl.h>

#include <cstring>

namespace {

int XlsCode(int freexlError) { return WKSERR_XLS_BASE + (freexlError < 0 ? -freexlError : freexlError); }

// FreeXL gives UTF-8; the program's texts are in the ANSI code page.
std::string FromUtf8(const char* text)
{
    if (!text || !*text)
        return std::string();
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    if (n <= 0)
        return text;
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], n);
    int m = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    if (m <= 0)
        return text;
    std::string out(m, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &out[0], m, NULL, NULL);
    out.resize(m - 1);
    return out;
}

struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

bool WksReadXls(WksIoContext& io, const char* path)
{
    std::string unixPath;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || !WksUnixPath(path, unixPath))
        return io.Fail(WKSERR_OPEN);
    XlsHandle xls;
    int rc = freexl_open(unixPath.c_str(), &xls.handle);
    if (rc != FREEXL_OK) {
        xls.handle = nullptr;
        return io.Fail(XlsCode(rc));
    }
    unsigned int sheets = 0;
    rc = freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc != FREEXL_OK)
        return io.Fail(XlsCode(rc));
    io.sheetCount = (int32_t)sheets;
    if (sheets == 0)
        return io.Fail(WKSERR_NO_SHEET);
    std::string wanted;
    bool named = WksOption(io.options, "Sheet", wanted) && !wanted.empty();
    int position = named ? 0 : WksOptionInt(io.options, "SheetIndex", 0);
    if (position < 0 || (unsigned)position >= sheets)
        return io.Fail(WKSERR_NO_SHEET);
    unsigned short index = (unsigned short)position;
    std::string name;
    bool found = !named;
    for (unsigned int i = 0; i < sheets && i < 0xFFFF; i++) {
        const char* sheetName = nullptr;
        if (freexl_get_worksheet_name(xls.handle, (unsigned short)i, &sheetName) != FREEXL_OK)
            continue;
        std::string n = FromUtf8(sheetName);
        if (i == (unsigned)position && !named) {
            name = n;
            break;
        }
        if (named && WksEqualNoCase(n.c_str(), wanted.c_str())) {
            index = (unsigned short)i;
            name = n;
            found = true;
            break;
        }
    }
    if (!found)
        return io.Fail(WKSERR_NO_SHEET);
    io.sheetName = name;
    if (WksOptionInt(io.options, "CountSheetsAndStop", 0) || WksOptionInt(io.options, "PickSheetAndStop", 0))
        return true;
    rc = freexl_select_active_worksheet(xls.handle, index);
    if (rc != FREEXL_OK)
        return io.Fail(XlsCode(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(xls.handle, &rows, &columns);
    if (rc != FREEXL_OK)
        return io.Fail(XlsCode(rc));
    int failure = WKSERR_NONE;
    if (rows > (unsigned)WKS_LAST_ROW + 1) {
        rows = WKS_LAST_ROW + 1;
        failure = WKSERR_LIMITS;
    }
    if (columns > WKS_LAST_COLUMN + 1) {
        columns = WKS_LAST_COLUMN + 1;
        failure = WKSERR_LIMITS;
    }
    WksCellStore& cells = io.data.cells;
    for (unsigned int r = 0; r < rows; r++) {
        for (unsigned short c = 0; c < columns; c++) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(xls.handle, r, c, &v);
            if (rc != FREEXL_OK)
                return io.Fail(XlsCode(rc));
            switch (v.type) {
            case FREEXL_CELL_INT:
                cells.Set((int)r, c, WksValue::Number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                cells.Set((int)r, c, WksValue::Number(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                cells.Set((int)r, c, WksValue::Text(FromUtf8(v.value.text_value)));
                break;
            default:
                continue;
            }
            if (cells.Kind((int)r, c) != WKS_EMPTY)
                io.Extend((int)r, c);
        }
        if ((r & 0xFFF) == 0xFFF && !io.Progress((double)r / rows))
            return false;
    }
    if (failure != WKSERR_NONE)
        return io.Fail(failure);
    return true;
}
