// The start-up fills every seam that the document, view, data, thematic, boundary and
// calibration code call through: a table with an empty member here is a seam the program
// never installs.
#include "RunningProgram.h"

#include "core/objects/DocumentEvents.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "data/LayerDataSource.h"
#include "data/QNWksView.h"
#include "document/MapViewWords.h"
#include "geo/ExportProgress.h"
#include "view/AppPalette.h"
#include "view/DrawingInterruption.h"
#include "document/SaveFilePrompt.h"
#include "document/ThemeTable.h"
#include "document/WorksheetLinks.h"
#include "thematic/ThemeDataAccess.h"
#include "thematic/ThemeServices.h"
#include "ui/EditListCtrl.h"
#include "view/Clipboard.h"
#include "view/PlotViewHooks.h"
#include "view/PlotViewShell.h"
#include "resources/resource.h"

namespace {

// The indexes of a table's empty members (every member is a function pointer).
template <class Table>
std::vector<int> EmptyMembers(const Table& table)
{
    // The loop below reads the table as consecutive pointer-sized slots, so a table whose size is
    // not a whole number of pointers stops the build here.
    static_assert(sizeof(Table) % sizeof(void (*)()) == 0, "a table of function pointers");
    std::vector<int> empty;
    const int count = (int)(sizeof(Table) / sizeof(void (*)()));
    for (int i = 0; i < count; ++i) {
        // The slot's bytes are copied into a pointer of one plain type, whatever the member's own
        // signature, and the copy is only compared with null, never called. The index i counts
        // members from 0 in their declared order.
        void (*member)() = nullptr;
        memcpy(&member, reinterpret_cast<const char*>(&table) + i * sizeof member, sizeof member);
        if (member == nullptr)
            empty.push_back(i);
    }
    return empty;
}

} // namespace

TEST_CASE("The start-up installs every seam the subsystems call through", "[seams]")
{
    // The program must have started before the tables are read: each EmptyMembers call below
    // records the table as it stands at that moment.
    running::TheProgram();
    struct Seam {
        const char* name;
        std::vector<int> empty;
        // Indexes in ascending order, as EmptyMembers returns them; an entry that leaves this out
        // expects a full table.
        std::vector<int> unused = {};   // members the program has nothing to answer with yet
    };
    const MessageShell* messages = GetMessageShell();
    // This table comes by pointer and is dereferenced in the list below, so a null ends the test
    // here.
    REQUIRE(messages != nullptr);
    const Seam seams[] = {
        {"progress report", EmptyMembers(GetProgressReport())},
        {"message shell", EmptyMembers(*messages)},
        {"document events", EmptyMembers(GetDocumentEvents())},
        {"object shell", EmptyMembers(GetObjectShell())},
        {"theme table", EmptyMembers(GetThemeTable())},
        {"theme services", EmptyMembers(GetThemeServices())},
        {"view requests", EmptyMembers(GetViewRequests())},
        {"plot view shell", EmptyMembers(GetPlotViewShell())},
        {"plot view hooks", EmptyMembers(GetPlotViewHooks())},
        {"worksheet links", EmptyMembers(GetWorksheetLinks())},
        {"theme data access", EmptyMembers(GetThemeDataAccess())},
        {"active view record", EmptyMembers(GetActiveViewRecord())},
        {"export progress shell", EmptyMembers(GetExportProgressShell())},
        {"application palette", EmptyMembers(GetAppPaletteSource())},
        {"data column dialogs", EmptyMembers(GetDataColumnDialogs())},
        // No quiet mode in the program yet: drawing is never quiet.
        {"drawing abort source", EmptyMembers(GetDrawingAbortSource()), {0}},
        {"map view words", EmptyMembers(GetMapViewWordsAccess())},
        {"selection handle hooks", EmptyMembers(GetSelectionHandleHooks())},
    };
    for (const Seam& seam : seams) {
        CAPTURE(seam.name, seam.empty);
        // Equality works both ways: with {0} expected, an empty result fails too, so installing
        // that member means removing its index from the entry above.
        CHECK(seam.empty == seam.unused);
    }
    // These two are not tables of members, so each is checked by itself.
    CHECK(GetSaveFilePrompt() != nullptr);
    CHECK(HasMetafileBreaker());
}

TEST_CASE("A list-cell error reopens the cell's editor in the running program", "[seams]")
{
    running::TheProgram();
    CEditListCtrl list;
    REQUIRE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_EDITLABELS, CRect(10, 10, 300, 120),
                        &running::Frame(), 300));
    list.InsertColumn(0, "Point", LVCFMT_LEFT, 60);
    list.InsertColumn(1, "X", LVCFMT_LEFT, 80);
    list.InsertItem(0, "1");
    list.SetItemText(0, 1, "abc");
    CPromptScript script;
    std::string shown;
    // The text is read while the error box is open and copied to shown, which outlives the box.
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
        char text[256] = "";
        GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
        shown = text;
    });
    // No editor is open yet, so the one found after the call was opened by it.
    CHECK(::GetDlgItem(list.m_hWnd, IDC_LIST_CELL_EDIT) == NULL);
    // Row 0, column 1 is the cell given "abc" above; error 5042 is the one whose text is compared
    // below.
    CHECK_FALSE(ReportEditListCellError(&list, 0, 1, 5042));
    CHECK(script.GetErrors().empty());
    CHECK(shown == "Invalid numeric value");
    CHECK(::GetDlgItem(list.m_hWnd, IDC_LIST_CELL_EDIT) != NULL);
    // The focus goes to the frame while the list and its cell editor still exist, so neither is
    // destroyed holding it.
    running::Frame().SetFocus();
    list.DestroyWindow();
}
