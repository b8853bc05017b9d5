// The readers of data files: the worksheet formats through the engine's file readers, and
// dBase files through the data-access source Load Data reads. Seeds come from the engine's
// own writers and from shapelib.
#include "DataReaders.h"
#include "libs/zvda/DbfSource.h"
#include "libs/zvwks/WksFiles.h"
#include <shapefil.h>
#include <windows.h>

namespace {

// Judges each try by how the reader behaves: a refusal is clean only if it comes with an error,
// and an accepted file must stand up to further use. Worksheet formats go through TryEngineFile,
// which reads, writes and reads again; dBase files also go through TryLoadData, which counts and
// walks the records. UnixPath turns a Windows path into the one Wine maps it to, for shapelib and
// the data source, and returns an empty string when Wine gives none. Wine allocates that name on
// the process heap, so it is freed here.
std::string UnixPath(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    std::string out;
    if (char* unixName = wine_get_unix_file_name(wide)) {
        out = unixName;
        HeapFree(GetProcessHeap(), 0, unixName);
    }
    return out;
}

// A sheet of names, numbers, texts with separators and quotes, and empty cells.
void FillSheet(WksSheetData& sheet, int rows)
{
    // The headings take row 0, so the sheet has one row more than the count asked for.
    sheet.cells.Append(0, 0, std::string("NAME"));
    sheet.cells.Append(0, 1, std::string("VALUE"));
    sheet.cells.Append(0, 2, std::string("NOTE"));
    for (int r = 1; r <= rows; ++r) {
        sheet.cells.Append(r, 0, "P" + std::to_string(r));
        // Gives negative, fractional and whole values: row 1 holds -27.75 and row 4 holds 9.
        sheet.cells.Append(r, 1, r * 12.25 - 40);
        // Row 1 gets the quoted text, row 2 the plain one, and row 3 no cell at all.
        if (r % 3)
            sheet.cells.Append(r, 2, r % 2 ? std::string("a, \"quoted\"; text") : std::string("north"));
    }
}

FileBytes Written(int format, int rows, const char* extension)
{
    WksSheetData sheet;
    FillSheet(sheet, rows);
    WksIoContext io(sheet, NULL, "", NULL);
    std::string path = ScratchFolder() + "seed" + extension;
    // The last two arguments are the last row and column, both included: with 2 rows, the range
    // runs from row 0 to 2 and column 0 to 2.
    if (!WksWriteFile(io, path.c_str(), format, 0, 0, rows, 2))
        return FileBytes();
    return ReadFileBytes(path);
}

std::vector<SeedFile> EngineSeeds(int format, const char* extension, bool text)
{
    std::vector<SeedFile> seeds;
    for (int rows : {2, 40}) {
        SeedFile s;
        s.name = std::to_string(rows) + " rows";
        s.bytes = Written(format, rows, extension);
        // Text formats are cut at their lines. A workbook is cut every 512 bytes starting at 512,
        // and a dBase file every 16 bytes starting at 32.
        s.boundaries = text ? LineBoundaries(s.bytes) : StepBoundaries(format == WKS_FORMAT_WORKBOOK ? 512 : 32,
                                                              format == WKS_FORMAT_WORKBOOK ? 512 : 16, s.bytes.size());
        seeds.push_back(s);
    }
    return seeds;
}

// A dBase file of shapelib's: a text, an integer and a double field, a NULL among them.
FileBytes ShapelibDbf(int records)
{
    std::string path = ScratchFolder() + "shapelib.dbf";
    DeleteFileA(path.c_str());
    // This call opens the file by shapelib's default means and not through the Windows hooks,
    // hence the Unix path.
    DBFHandle dbf = DBFCreate(UnixPath(path).c_str());
    if (!dbf)
        return FileBytes();
    DBFAddField(dbf, "PID", FTString, 12, 0);
    DBFAddField(dbf, "COUNT", FTInteger, 8, 0);
    DBFAddField(dbf, "SHARE", FTDouble, 12, 4);
    for (int r = 0; r < records; ++r) {
        DBFWriteStringAttribute(dbf, r, 0, ("R" + std::to_string(r)).c_str());
        DBFWriteIntegerAttribute(dbf, r, 1, r * 7);
        // Records 0, 4, 8 and so on hold NULL, so even the seed of three records has one.
        if (r % 4)
            DBFWriteDoubleAttribute(dbf, r, 2, r / 3.0);
        else
            DBFWriteNULLAttribute(dbf, r, 2);
    }
    // Closed before reading, so that the bytes include what shapelib writes at the end.
    DBFClose(dbf);
    return ReadFileBytes(path);
}

std::vector<SeedFile> DbfSeeds()
{
    // Two writers lay out the same format, so the seeds cover both the engine's files and
    // shapelib's.
    std::vector<SeedFile> seeds = EngineSeeds(WKS_FORMAT_DBASE, ".dbf", false);
    for (int records : {3, 30}) {
        SeedFile s;
        s.name = "shapelib " + std::to_string(records);
        s.bytes = ShapelibDbf(records);
        s.boundaries = StepBoundaries(32, 16, s.bytes.size());
        seeds.push_back(s);
    }
    return seeds;
}

// Read through the engine; an accepted file is written in its format, and that reads again.
TryOutcome TryEngineFile(const FileBytes& bytes, int format, const char* extension)
{
    const std::string path = ScratchFolder() + "try" + extension;
    if (!WriteFileBytes(path, bytes))
        return TRY_UNSOUND;
    WksSheetData sheet;
    WksIoContext io(sheet, NULL, "", NULL);
    // A refusal that sets no error code is counted as unsound.
    if (!WksReadFile(io, path.c_str(), format, 0, 0))
        return io.error != WKSERR_NONE ? TRY_CLEAN_ERROR : TRY_UNSOUND;
    const std::string again = ScratchFolder() + "again" + extension;
    WksIoContext out(sheet, NULL, "", NULL);
    // The range ends at the last index, so an empty sheet must be kept out: 0 rows would ask for
    // row -1. A sheet that was read but exceeds what the format can write still counts as
    // accepted.
    if (io.rows > 0 && io.columns > 0 && !WksWriteFile(out, again.c_str(), format, 0, 0, io.rows - 1, io.columns - 1))
        return out.error == WKSERR_LIMITS || out.error == WKSERR_TOO_LARGE ? TRY_ACCEPTED : TRY_UNSOUND;
    if (io.rows == 0 || io.columns == 0)
        return TRY_ACCEPTED;
    WksSheetData back;
    WksIoContext in(back, NULL, "", NULL);
    // Only the success of the second reading is checked; the cells are not compared.
    return WksReadFile(in, again.c_str(), format, 0, 0) ? TRY_ACCEPTED : TRY_UNSOUND;
}

TryOutcome TryDelimited(const FileBytes& b) { return TryEngineFile(b, WKS_FORMAT_DELIMITED, ".csv"); }
TryOutcome TrySylk(const FileBytes& b) { return TryEngineFile(b, WKS_FORMAT_SYLK, ".slk"); }
TryOutcome TryDbaseSheet(const FileBytes& b) { return TryEngineFile(b, WKS_FORMAT_DBASE, ".dbf"); }
TryOutcome TryWorkbook(const FileBytes& b) { return TryEngineFile(b, WKS_FORMAT_WORKBOOK, ".xls"); }

// Load Data's reading of a dBase file: the source opens or refuses, its records come or the
// reading fails, never more records than the file holds.
TryOutcome TryLoadData(const FileBytes& bytes)
{
    const std::string path = ScratchFolder() + "data.dbf";
    if (!WriteFileBytes(path, bytes))
        return TRY_UNSOUND;
    std::string error;
    std::unique_ptr<DataSource> source = OpenDbfSource(path, UnixPath(path), error);
    if (!source)
        return error.empty() ? TRY_UNSOUND : TRY_CLEAN_ERROR;
    std::vector<std::string> tables;
    INT32 count = 0;
    // A dBase file is one table, so any other number is unsound.
    if (!source->ListTables(tables) || tables.size() != 1 || !source->CountRecords(tables[0], count))
        return TRY_UNSOUND;
    // A record takes at least one byte, so a count above the file's size, such as 1000 records in
    // 700 bytes, cannot be true.
    if (count < 0 || (size_t)count > bytes.size())
        return TRY_UNSOUND;
    std::unique_ptr<RecordReader> reader = source->SelectTable(tables[0]);
    if (!reader)
        return TRY_UNSOUND;
    // At least one element, so that Next gets a valid pointer even for a table without fields.
    std::vector<DatabaseFieldRecord> records(std::max(1, reader->FieldCount()));
    INT32 read = 0;
    while (reader->Next(records.data()))
        if (++read > count)
            return TRY_UNSOUND;
    // Next returns false both at the end and on an error; Failed tells them apart.
    if (reader->Failed())
        return source->LastError().empty() ? TRY_UNSOUND : TRY_CLEAN_ERROR;
    // Ending early without reporting a failure is unsound: 5 records read of 8 counted must come
    // with an error.
    return read == count ? TRY_ACCEPTED : TRY_UNSOUND;
}

} // namespace

std::vector<MutationReader> DataFileReaders()
{
    return {
        {"delimited text", [] { return EngineSeeds(WKS_FORMAT_DELIMITED, ".csv", true); }, TryDelimited},
        {"SYLK", [] { return EngineSeeds(WKS_FORMAT_SYLK, ".slk", true); }, TrySylk},
        {"dBase worksheet", DbfSeeds, TryDbaseSheet},
        {".xls workbook", [] { return EngineSeeds(WKS_FORMAT_WORKBOOK, ".xls", false); }, TryWorkbook},
        {"Load Data dBase", DbfSeeds, TryLoadData},
    };
}
