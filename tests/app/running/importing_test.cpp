// File > Import in the running program on shapefile sets one of whose files is damaged: an error
// naming the set, the map as it was.
#include "RunningProgram.h"

#include "resources/resource.h"

using namespace running;

// Imports a sound set of 12 squares, whose layer, area count and undo top become the baseline,
// then runs the import command on four sets that each have one member cut short. The file dialog
// and the error box are answered by script. The baseline is taken once, before the loop, so
// anything a refused import leaves in the map can also fail the later cases.
TEST_CASE("File > Import of a shapefile set with a damaged member is refused by name; the map stays", "[import]")
{
    CPlotDoc* doc = NewMap();
    const std::string good = WriteSquares("importing", 4, 3, 8);
    ImportShapefile(good);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);
    REQUIRE(CountAreas(layer) == 12);
    const int layers = doc->m_layers.GetCount();
    const void* undoTop = doc->m_pUndoStack;

    const std::string stem = good.substr(0, good.size() - 4);
    const std::string shp = ReadText(stem + ".shp"), shx = ReadText(stem + ".shx");
    // A .dbf of numbers only: no field of it would be taken for the PIDs.
    const std::string numbersPath = TheProgram().folder + "importing_numbers.dbf";
    DBFHandle numbers = DBFCreateLL(numbersPath.c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(numbers != NULL);
    DBFAddField(numbers, "AREA", FTDouble, 12, 3);
    // One record for each of the 12 squares, so the cut is the only mismatch.
    for (int row = 0; row < 12; row++)
        DBFWriteDoubleAttribute(numbers, row, 0, 0.5 * row);
    DBFClose(numbers);
    const std::string dbf = ReadText(numbersPath);
    // Dropping 4 bytes ends the .dbf inside its last record, as the field alone is 12 wide.
    const struct Case {
        const char* what;
        std::string shp, shx, dbf;
    } cases[] = {
        {"the .dbf cut in half", shp, shx, dbf.substr(0, dbf.size() / 2)},
        {"the .dbf cut in its last record", shp, shx, dbf.substr(0, dbf.size() - 4)},
        {"the .shx cut in half", shp, shx.substr(0, shx.size() / 2), dbf},
        {"the .shp cut in half", shp.substr(0, shp.size() / 2), shx, dbf},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        const std::string base = TheProgram().folder + "importing_damaged";
        // All three members are rewritten on every pass, so the previous case's cut does not carry
        // over.
        REQUIRE(WriteWholeFile(base + ".shp", c.shp));
        REQUIRE(WriteWholeFile(base + ".shx", c.shx));
        REQUIRE(WriteWholeFile(base + ".dbf", c.dbf));
        CPromptScript script;
        StoreSettingLine("fiOptions* = 0", FALSE);
        StoreSettingLine("fiAppend* = 1", FALSE);
        AnswerFileName(script, IDD_IMPORT_FILES, base + ".shp");
        // Stays empty if no error box opens, which fails the comparison below.
        std::string reported;
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[1024] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            reported = text;
        });
        Command(1000);
        CheckClean(script, c.what);
        // The .shp is named even when the .dbf or .shx is the damaged member.
        CHECK(reported == "Import Error: File not in correct format.\n" + base + ".shp");
        CHECK(doc->m_layers.GetCount() == layers);
        CHECK(doc->m_layers.m_pCurrent == layer);
        CHECK(CountAreas(layer) == 12);
        CHECK(doc->m_pUndoStack == undoTop);
        CHECK(GaugeWindow() == NULL);
    }
}
