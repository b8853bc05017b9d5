// Workbooks (format 5) read through FreeXL, BIFF5 and BIFF8: options Sheet (by name), SheetIndex
// (by position, else the first), CountSheetsAndStop and PickSheetAndStop. FreeXL's errors become engine codes from 100.
// FreeXL follows a damaged workbook's records unchecked and can crash on them: it runs in a
// child process of its own, which sends what it read through a pipe, so that its crash is a
// refused file and never takes the program down.
#include "WksFiles.h"

#include <afxcompound.h>
#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// WksReadXls checks the path and container, turns the options into a SheetChoice and hands both to
// RunChild. There ChildRead walks the workbook and sends tagged messages through PipeWriter: sheet
// count, name, size, cells, then MSG_DONE, unless MSG_FAILED ends the stream early. The parent
// gathers the whole stream and waits for the child before PipeReader decodes it, so a crash leaves
// the cell store untouched. Both ends must agree on field order and width, since only the tag says
// what follows. The limit below is 1 GiB, passed to the container check.
const DWORD kMostXlsBytes = 0x40000000;

// Accepts either sign: -4 and 4 both give 104.
int XlsCode(int freexlError) { return WKSERR_XLS_BASE + (freexlError < 0 ? -freexlError : freexlError); }

// FreeXL gives UTF-8; the program's texts are in the ANSI code page.
std::string FromUtf8(const std::string& text)
{
    if (text.empty())
        return std::string();
    // A length of -1 makes the call count the terminating null too. For "abc" n and m are both 4,
    // and the final resize to m - 1 leaves 3.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, NULL, 0);
    // When a conversion fails the text goes back as it came, in its old encoding, rather than
    // being lost.
    if (n <= 0)
        return text;
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], n);
    int m = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    if (m <= 0)
        return text;
    std::string out(m, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &out[0], m, NULL, NULL);
    out.resize(m - 1);
    return out;
}

// FromUtf8 with the code pages exchanged. The wanted sheet name needs it because ChildRead
// compares it with FreeXL's UTF-8 names byte by byte.
std::string ToUtf8(const std::string& text)
{
    if (text.empty())
        return std::string();
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, NULL, 0);
    if (n <= 0)
        return text;
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, NULL, 0, NULL, NULL);
    if (m <= 0)
        return text;
    std::string out(m, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &out[0], m, NULL, NULL);
    out.resize(m - 1);
    return out;
}

// Which sheet to read and whether to stop at its name.
struct SheetChoice {
    bool named;
    std::string wanted;   // UTF-8
    // Counted from 0. It is 0 when a name is given, so the range test in ChildRead then only
    // requires that a sheet exists.
    int position;
    bool stopAtName;
};

// The messages of the child, each a tag byte and its fields.
enum : char {
    MSG_FAILED = 'F',   // int32 engine code; the last message
    MSG_SHEETS = 'S',   // uint32 sheet count
    MSG_NAME = 'N',     // the chosen sheet's name
    MSG_SIZE = 'D',     // uint32 rows, uint16 columns
    MSG_NUMBER = 'V',   // uint32 row, uint16 column, double
    MSG_TEXT = 'T',     // uint32 row, uint16 column, text
    MSG_DONE = 'E'
};

// ---- The child: only FreeXL, the C library and the pipe; nothing of Windows. ----

class PipeWriter
{
public:
    explicit PipeWriter(int fd) : m_fd(fd) {}
    ~PipeWriter() { Flush(); }
    // Copies raw bytes without conversion, which works because both ends are the same program
    // after a fork. Each field is put by itself, so no padding is sent: a number message takes 1 +
    // 4 + 2 + 8 = 15 bytes.
    template <class T> void Put(const T& v) { Bytes(&v, sizeof v); }
    void Text(const char* text)
    {
        // A null pointer is sent as length 0 and read back as an empty string.
        uint32_t n = text ? (uint32_t)strlen(text) : 0;
        Put(n);
        Bytes(text, n);
    }
    void Bytes(const void* p, size_t n)
    {
        const char* c = (const char*)p;
        m_buffer.insert(m_buffer.end(), c, c + n);
        if (m_buffer.size() >= 65536)
            Flush();
    }
    void Flush()
    {
        // write may take only part of the buffer, so the loop goes on from where it stopped. A
        // failure ends the child with status 2, which RunChild turns into false.
        size_t at = 0;
        while (at < m_buffer.size()) {
            ssize_t put = write(m_fd, m_buffer.data() + at, m_buffer.size() - at);
            if (put <= 0)
                _exit(2);
            at += (size_t)put;
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::vector<char> m_buffer;
};

// Folds only A to Z; other UTF-8 bytes must match exactly. "SHEET1" equals "Sheet1", while "Sheet"
// and "Sheet1" part where the null meets '1'.
bool AsciiEqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? (char)(*a + 32) : *a, y = *b >= 'A' && *b <= 'Z' ? (char)(*b + 32) : *b;
        if (x != y)
            return false;
        if (!x)
            return true;
    }
}

// After a failure is sent the process still exits with 0, so RunChild succeeds and the code
// reaches the parent through the stream.
void ChildRead(const char* unixPath, const SheetChoice& choice, PipeWriter& out)
{
    const void* handle = nullptr;
    auto fail = [&](int code) {
        out.Put(MSG_FAILED);
        out.Put((int32_t)code);
    };
    int rc = freexl_open(unixPath, &handle);
    if (rc != FREEXL_OK)
        return fail(XlsCode(rc));
    unsigned int sheets = 0;
    rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (rc != FREEXL_OK)
        return fail(XlsCode(rc));
    out.Put(MSG_SHEETS);
    out.Put((uint32_t)sheets);
    if (sheets == 0 || choice.position < 0 || (unsigned)choice.position >= sheets)
        return fail(WKSERR_NO_SHEET);
    unsigned short index = (unsigned short)choice.position;
    const char* name = nullptr;
    bool found = false;
    for (unsigned int i = 0; i < sheets && i < 0xFFFF && !found; i++) {
        const char* sheetName = nullptr;
        // A sheet whose name cannot be fetched never matches a wanted name. Chosen by position it
        // is still read: index already holds the position, and the null name goes out as empty
        // text.
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &sheetName) != FREEXL_OK)
            continue;
        if (choice.named ? AsciiEqualNoCase(sheetName ? sheetName : "", choice.wanted.c_str())
                         : i == (unsigned)choice.position) {
            index = (unsigned short)i;
            name = sheetName;
            found = true;
        }
    }
    if (!found && choice.named)
        return fail(WKSERR_NO_SHEET);
    out.Put(MSG_NAME);
    out.Text(name);
    if (choice.stopAtName) {
        out.Put(MSG_DONE);
        return;
    }
    rc = freexl_select_active_worksheet(handle, index);
    if (rc != FREEXL_OK)
        return fail(XlsCode(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc != FREEXL_OK)
        return fail(XlsCode(rc));
    // The unclamped size is sent: with 20000 columns the parent is told 20000, but only columns 0
    // to 16383 follow.
    out.Put(MSG_SIZE);
    out.Put((uint32_t)rows);
    out.Put((uint16_t)columns);
    // Past the engine's limits nothing is kept: the parent notes the limits.
    rows = std::min(rows, (unsigned)WKS_LAST_ROW + 1);
    columns = (unsigned short)std::min<unsigned>(columns, WKS_LAST_COLUMN + 1);
    for (unsigned int r = 0; r < rows; r++) {
        for (unsigned short c = 0; c < columns; c++) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(handle, r, c, &v);
            if (rc != FREEXL_OK)
                return fail(XlsCode(rc));
            switch (v.type) {
            case FREEXL_CELL_INT:
            case FREEXL_CELL_DOUBLE:
                out.Put(MSG_NUMBER);
                out.Put((uint32_t)r);
                out.Put((uint16_t)c);
                out.Put(v.type == FREEXL_CELL_INT ? (double)v.value.int_value : v.value.double_value);
                break;
            // FreeXL delivers dates and times as ready text, so they become text cells, not
            // numbers.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                out.Put(MSG_TEXT);
                out.Put((uint32_t)r);
                out.Put((uint16_t)c);
                out.Text(v.value.text_value);
                break;
            default:
                break;
            }
        }
    }
    out.Put(MSG_DONE);
    freexl_close(handle);
}

// ---- The parent ----

class PipeReader
{
public:
    // Keeps a reference, not a copy: the string must outlive the reader.
    explicit PipeReader(const std::string& bytes) : m_bytes(bytes) {}
    template <class T> bool Get(T& v)
    {
        // m_at never passes the size, so the subtraction cannot wrap. memcpy is needed because
        // fields lie unaligned in the stream.
        if (m_bytes.size() - m_at < sizeof v)
            return false;
        memcpy(&v, m_bytes.data() + m_at, sizeof v);
        m_at += sizeof v;
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t n;
        if (!Get(n) || m_bytes.size() - m_at < n)
            return false;
        text.assign(m_bytes, m_at, n);
        m_at += n;
        return true;
    }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

// Runs the child; false when it could not run or did not end by itself (it crashed).
bool RunChild(const char* unixPath, const SheetChoice& choice, std::string& received)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        // The host's fault handlers belong to the parent: a fault here only ends the child.
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
            std::signal(signal, SIG_DFL);
        close(fds[0]);
        {
            // The inner block lets the writer's destructor flush the last bytes, since _exit runs
            // no destructors. _exit also keeps the child from running the parent's exit handlers.
            PipeWriter out(fds[1]);
            ChildRead(unixPath, choice, out);
        }
        _exit(0);
    }
    // read reports the end only when no write end is open, so without this close the loop below
    // would wait for ever.
    close(fds[1]);
    char chunk[65536];
    // The pipe is drained before waitpid: it holds a limited amount, and a child blocked on a full
    // pipe would never exit.
    for (;;) {
        ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got > 0)
            received.append(chunk, (size_t)got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool WksReadXls(WksIoContext& io, const char* path)
{
    std::string unixPath;
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || !WksUnixPath(path, unixPath))
        return io.Fail(WKSERR_OPEN);
    // A compound file whose sectors or sizes pass the file never reaches FreeXL.
    if (!AfxIsSoundCompoundFileAt(path, kMostXlsBytes))
        return io.Fail(XlsCode(FREEXL_INVALID_CFBF_HEADER));
    SheetChoice choice;
    std::string wanted;
    // An empty Sheet option counts as none, and SheetIndex then decides.
    choice.named = WksOption(io.options, "Sheet", wanted) && !wanted.empty();
    choice.wanted = ToUtf8(wanted);
    choice.position = choice.named ? 0 : WksOptionInt(io.options, "SheetIndex", 0);
    choice.stopAtName = WksOptionInt(io.options, "CountSheetsAndStop", 0) || WksOptionInt(io.options, "PickSheetAndStop", 0);
    std::string received;
    if (!RunChild(unixPath.c_str(), choice, received))
        return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
    PipeReader in(received);
    WksCellStore& cells = io.data.cells;
    // Exceeding the limits is remembered, not returned at once: the cells that fit are still
    // stored, and the failure is given at MSG_DONE.
    int failure = WKSERR_NONE;
    uint32_t rows = 0;
    uint16_t columns = 0;
    for (uint32_t n = 0;; ++n) {
        char tag;
        // Running out of bytes before MSG_DONE or MSG_FAILED means a cut stream, which is refused.
        if (!in.Get(tag))
            return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
        uint32_t row = 0;
        uint16_t column = 0;
        double number;
        std::string text;
        switch (tag) {
        case MSG_FAILED: {
            int32_t code;
            return io.Fail(in.Get(code) ? code : XlsCode(FREEXL_CRAFTED_FILE));
        }
        case MSG_SHEETS: {
            uint32_t sheets;
            if (!in.Get(sheets))
                return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
            io.sheetCount = (int32_t)sheets;
            break;
        }
        case MSG_NAME:
            if (!in.Text(text))
                return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
            io.sheetName = FromUtf8(text);
            break;
        case MSG_SIZE:
            if (!in.Get(rows) || !in.Get(columns))
                return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
            if (rows > (unsigned)WKS_LAST_ROW + 1 || columns > WKS_LAST_COLUMN + 1)
                failure = WKSERR_LIMITS;
            break;
        case MSG_NUMBER:
        case MSG_TEXT:
            // The reads run left to right in the order the child put them, and the position is
            // checked before the value is taken. Reordering the tests would misread the stream.
            if (!in.Get(row) || !in.Get(column) || row > (uint32_t)WKS_LAST_ROW || column > WKS_LAST_COLUMN ||
                (tag == MSG_NUMBER ? !in.Get(number) : !in.Text(text)))
                return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
            cells.Set((int)row, column, tag == MSG_NUMBER ? WksValue::Number(number) : WksValue::Text(FromUtf8(text)));
            // The used area grows only if the store holds something there after Set.
            if (cells.Kind((int)row, column) != WKS_EMPTY)
                io.Extend((int)row, column);
            // Progress is asked at every 65536th message, first at n = 65535; row 500 of 2000
            // reports 0.25. The test of rows prevents a division by zero.
            if ((n & 0xFFFF) == 0xFFFF && rows && !io.Progress((double)row / rows))
                return false;
            break;
        case MSG_DONE:
            return failure == WKSERR_NONE || io.Fail(failure);
        default:
            return io.Fail(XlsCode(FREEXL_CRAFTED_FILE));
        }
    }
}
