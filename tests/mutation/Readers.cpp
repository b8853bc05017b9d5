/*
 * Feeds damaged bytes to the program's own loaders and grades the result: a refusal is a clean
 * error, input that loads and passes the checks is accepted, and a failed check is unsound.
 * MutationReaders pairs each kind of input with its seeds and its try function. Map tries check
 * the object structure, write the map out and load it again, since damage that slips through
 * loading often shows only then. Several tries use fixed file names in one scratch folder and some
 * change global tables, so within a process they must run one after another.
 */
#include "Readers.h"
#include "BoundaryReaders.h"
#include "DataReaders.h"
#include "MetafileReaders.h"
#include "Seeds.h"
#include "core/settings/SettingsTable.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/RuZodOdi3.h"
#include "libs/zvproj/PrjWkt.h"
#include "view/ClipboardParts.h"
#include "tests/document/IdentityLoadContext.h"
#include "tests/document/LayerTestSupport.h"
#include "tests/support/ZvcCanvas.h"
#include <cmath>
#include <memory>
#include <ole2.h>
#include <unordered_set>

namespace {

// Every object is owned by the list that holds it, once, and its labels are in that list.
bool ListIsSound(DisplayList* list, std::unordered_set<const void*>& seen, int depth = 0)
{
    // Members are collected in a first pass because a label may stand later in the list than the
    // object that points to it. This set is for one list only, while seen is shared by all lists
    // of a document.
    std::unordered_set<const void*> members;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        // A failed insert means the object was met before, in this list or in another one. It also
        // ends the walk if the list loops back on itself.
        if (object->m_pOwner != list || !seen.insert(object).second)
            return false;
        members.insert(object);
    }
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        DisplayObject* pid = object->GetPIDLabel();
        DisplayObject* sid = object->GetSIDLabel();
        if ((pid && !members.count(pid)) || (sid && !members.count(sid)))
            return false;
        DL_Legend* legend = dynamic_cast<DL_Legend*>(object);
        // What the object says of itself must agree with its real class, since other code may cast
        // on the strength of IsLegend.
        if (object->IsLegend() != (legend != NULL))
            return false;
        // Legends hold lists that may hold legends again. The limit keeps the recursion from
        // exhausting the stack, and a legend found deeper than level 300 makes the list unsound.
        if (legend && (depth > 300 || !ListIsSound(legend->GetContents(), seen, depth + 1)))
            return false;
    }
    return true;
}

bool DocumentIsSound(CPlotDoc* doc)
{
    std::unordered_set<const void*> seen;
    LayerList& layers = doc->m_layers;
    // A NULL pointer counts as found, so a map without a current or graticule layer passes. Any
    // other value must match a layer met in the walk; it is compared by address and never
    // followed, so a stale pointer does no harm here.
    bool currentFound = layers.m_pCurrent == NULL, graticuleFound = layers.m_pGraticule == NULL;
    for (POSITION pos = layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = layers.GetNextLayer(pos);
        // One seen set for all layers catches an object that two layers both hold, which would be
        // deleted twice.
        if (layer->GetLayerList() != &layers || !seen.insert(layer).second || !ListIsSound(layer->GetObjectList(), seen))
            return false;
        currentFound = currentFound || layer == layers.m_pCurrent;
        graticuleFound = graticuleFound || layer == layers.m_pGraticule;
    }
    return currentFound && graticuleFound;
}

// Everything, wherever it lies, drawn onto a small canvas: what is accepted must draw in time.
const RECT kEverywhere = {-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};

// The rectangle passed as the area to draw spans 0x7FFFFFFE in each direction, so its width and
// height still fit a signed 32-bit number.
void DrawDocument(CPlotDoc* doc)
{
    CPlotDocPin pin(doc);
    ZvcCanvas canvas(160, 120);
    doc->DrawLayers(&canvas.gdc, &kEverywhere, FALSE);
}

// Draws a list directly, for lists such as the clipboard scratch list that are not among the
// layers of the document.
void DrawList(CPlotDoc* doc, DisplayList* list)
{
    CPlotDocPin pin(doc);
    ZvcCanvas canvas(160, 120);
    DisplayList::DrawObjects(&canvas.gdc, list, &kEverywhere, FALSE, FALSE);
}

// Checks soundness before drawing and saving, because both walk the same lists and could crash on
// a broken one. The reloaded map must load and be sound, but its contents are not compared with
// the first.
TryOutcome SaveAndReadAgain(CPlotDoc* doc)
{
    if (!DocumentIsSound(doc))
        return TRY_UNSOUND;
    DrawDocument(doc);
    FileBytes saved;
    try {
        saved = SaveMapStream(doc);
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and must be released with Delete. A map that was
        // accepted but cannot be saved counts as unsound.
        e->Delete();
        return TRY_UNSOUND;
    }
    std::unique_ptr<CPlotDoc> again(new CPlotDoc);
    return LoadMapStream(again.get(), saved) && DocumentIsSound(again.get()) ? TRY_ACCEPTED : TRY_UNSOUND;
}

TryOutcome TryMapArchive(const FileBytes& bytes)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    // Even after a refusal the half-filled document is checked, because it will still be destroyed
    // like any other.
    if (!LoadMapStream(doc.get(), bytes))
        return DocumentIsSound(doc.get()) ? TRY_CLEAN_ERROR : TRY_UNSOUND;
    return SaveAndReadAgain(doc.get());
}

// A failed open leaves the document closed and sound; an accepted one saves and opens again.
TryOutcome OpenAndSave(const std::string& path)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    if (!doc->OnOpenDocument(path.c_str()))
        return DocumentIsSound(doc.get()) ? TRY_CLEAN_ERROR : TRY_UNSOUND;
    if (!DocumentIsSound(doc.get()))
        return TRY_UNSOUND;
    // The copy gets a name of its own, so saving never overwrites the file that was opened.
    std::string saved = ScratchFolder() + "saved.zvm";
    if (!doc->OnSaveDocument(saved.c_str()))
        return TRY_UNSOUND;
    std::unique_ptr<CPlotDoc> again(new CPlotDoc);
    return again->OnOpenDocument(saved.c_str()) && DocumentIsSound(again.get()) ? TRY_ACCEPTED : TRY_UNSOUND;
}

TryOutcome TryMapFile(const FileBytes& bytes)
{
    std::string path = ScratchFolder() + "plain.zvm";
    // A scratch file that cannot be written is reported as unsound, so a broken setup does not
    // pass for a clean refusal.
    if (!WriteFileBytes(path, bytes))
        return TRY_UNSOUND;
    return OpenAndSave(path);
}

// The bytes as the "Contents" stream of a compound file.
bool WriteCompoundFile(const std::string& path, const FileBytes& bytes)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    IStorage* storage = NULL;
    if (FAILED(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)))
        return false;
    static const WCHAR kContents[] = {'C', 'o', 'n', 't', 'e', 'n', 't', 's', 0};
    IStream* stream = NULL;
    bool ok = SUCCEEDED(storage->CreateStream(kContents, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream));
    if (ok) {
        ULONG put = 0;
        // Empty input leaves an empty stream without a write. A short write counts as a failure
        // even when the call succeeds.
        ok = bytes.empty() || (SUCCEEDED(stream->Write(bytes.data(), (ULONG)bytes.size(), &put)) && put == bytes.size());
        stream->Release();
    }
    ok = ok && SUCCEEDED(storage->Commit(STGC_DEFAULT));
    // The storage was opened for exclusive use, so it has to be released before OpenAndSave can
    // open the same file.
    storage->Release();
    return ok;
}

TryOutcome TryCompoundFile(const FileBytes& bytes)
{
    std::string path = ScratchFolder() + "compound.zvm";
    if (!WriteCompoundFile(path, bytes))
        return TRY_UNSOUND;
    return OpenAndSave(path);
}

// A record read alone into a map of its own, with the indices as stored.
struct RecordTry {
    RecordTry() : doc(new CPlotDoc), pin(doc.get()) {}
    // Turns an MFC exception from the read function into false; whatever had been read by then
    // stays with the caller. Other exceptions pass through.
    bool Load(const FileBytes& bytes, const std::function<void(CArchive&)>& read)
    {
        try {
            LoadForDoc(doc.get(), Bytes(bytes.begin(), bytes.end()), read);
        } catch (CException* e) {
            e->Delete();
            return false;
        }
        return true;
    }
    // The order of these members matters: the context is there before the document is made and
    // goes last, and the pin needs the document and is released before it.
    IdentityLoadContext context;
    std::unique_ptr<CPlotDoc> doc;
    CPlotDocPin pin;
};

bool LayerIsSound(PlotLayer* layer)
{
    std::unordered_set<const void*> seen;
    return ListIsSound(layer->GetObjectList(), seen);
}

TryOutcome TryLayerRecord(const FileBytes& bytes)
{
    // Declared outside the block so that the layer is deleted after the document and pin of the
    // try are gone. The second layer below is declared before its own RecordTry for the same
    // order.
    std::unique_ptr<PlotLayer> layer;
    {
        RecordTry t;
        if (!t.Load(bytes, [&](CArchive& ar) { layer.reset((PlotLayer*)ar.ReadObject(RUNTIME_CLASS(PlotLayer))); }))
            return TRY_CLEAN_ERROR;
        // An archive may hold a null object, which ReadObject returns as NULL without an
        // exception. That is a valid record with nothing to check, so it counts as accepted.
        if (!layer || !LayerIsSound(layer.get()))
            return layer ? TRY_UNSOUND : TRY_ACCEPTED;
        Bytes saved;
        try {
            saved = StoreForDoc(t.doc.get(), [&](CArchive& ar) { ar.WriteObject(layer.get()); });
        } catch (CException* e) {
            e->Delete();
            return TRY_UNSOUND;
        }
        std::unique_ptr<PlotLayer> again;
        RecordTry t2;
        if (!t2.Load(FileBytes(saved.begin(), saved.end()),
                     [&](CArchive& ar) { again.reset((PlotLayer*)ar.ReadObject(RUNTIME_CLASS(PlotLayer))); }))
            return TRY_UNSOUND;
        return again && LayerIsSound(again.get()) ? TRY_ACCEPTED : TRY_UNSOUND;
    }
}

TryOutcome TryListRecord(const FileBytes& bytes)
{
    RecordTry t;
    // Reads into the list of a layer that a new document already has, so the objects get a real
    // owner and are deleted with the document.
    DisplayList* list = t.doc->m_layers.GetLastLayer()->GetObjectList();
    bool ok = t.Load(bytes, [&](CArchive& ar) { list->Serialize(ar, FALSE); });
    std::unordered_set<const void*> seen;
    // Comes before the test of ok because a failed read may leave objects in the list, and those
    // must be sound as well.
    if (!ListIsSound(list, seen))
        return TRY_UNSOUND;
    if (!ok)
        return TRY_CLEAN_ERROR;
    DrawList(t.doc.get(), list);
    Bytes saved;
    try {
        saved = StoreForDoc(t.doc.get(), [&](CArchive& ar) { list->Serialize(ar, FALSE); });
    } catch (CException* e) {
        e->Delete();
        return TRY_UNSOUND;
    }
    RecordTry t2;
    DisplayList* again = t2.doc->m_layers.GetLastLayer()->GetObjectList();
    if (!t2.Load(FileBytes(saved.begin(), saved.end()), [&](CArchive& ar) { again->Serialize(ar, FALSE); }))
        return TRY_UNSOUND;
    seen.clear();
    return ListIsSound(again, seen) ? TRY_ACCEPTED : TRY_UNSOUND;
}

// Three tables stored back to back. One method serves both reading and writing, since the archive
// knows its direction, so the order cannot differ between the two.
struct Tables {
    zvc::CFontTable fonts;
    zvc::CLineStyleTable lines;
    zvc::CFillPatternTable fills;
    void Serialize(CArchive& ar)
    {
        fonts.Serialize(ar);
        lines.Serialize(ar);
        fills.Serialize(ar);
    }
};

TryOutcome TryAttributeTables(const FileBytes& bytes)
{
    // Outlives the document of the load, so the tables are written out with no document of the try
    // left. The last step asks only that the written bytes load again.
    Tables tables;
    {
        RecordTry t;
        if (!t.Load(bytes, [&](CArchive& ar) { tables.Serialize(ar); }))
            return TRY_CLEAN_ERROR;
    }
    Bytes saved;
    try {
        saved = StoreBytes([&](CArchive& ar) { tables.Serialize(ar); });
    } catch (CException* e) {
        e->Delete();
        return TRY_UNSOUND;
    }
    Tables again;
    RecordTry t;
    return t.Load(FileBytes(saved.begin(), saved.end()), [&](CArchive& ar) { again.Serialize(ar); }) ? TRY_ACCEPTED
                                                                                                      : TRY_UNSOUND;
}

// Clears the flags of every entry as well, so a '*' marker from the try before cannot be taken for
// one in the next file.
void ForgetSettings()
{
    FreeDefaultSettings();
    for (SettingEntry& e : g_settings)
        e.flags = 0;
}

// A settings file that loads takes a change of every '*' setting, writes it back and loads again.
TryOutcome TrySettingsFile(const FileBytes& bytes)
{
    std::string path = ScratchFolder() + "try.set";
    if (!WriteFileBytes(path, bytes))
        return TRY_UNSOUND;
    ForgetSettings();
    if (!LoadSettingsFile(path.c_str()))
        return TRY_CLEAN_ERROR;
    std::vector<int> changed;
    for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
        if ((GetSettingEntry(i).flags & SETF_MARKER_MASK) == SETF_STAR) {
            // Remembers each changed setting, so that the check at the end knows where a "7" has
            // to come back.
            SetSettingString(i, "7");
            changed.push_back(i);
        }
    if (!SaveSettingsFile(path.c_str()))
        return TRY_UNSOUND;
    // Without this the values set above would still be in memory, and a save that lost them would
    // go unnoticed.
    ForgetSettings();
    if (!LoadSettingsFile(path.c_str()))
        return TRY_UNSOUND;
    // Only the first of several lines of a name is rewritten, and loading keeps the last.
    std::vector<int> lines(DEFAULT_SETTING_COUNT, 0);
    const FileBytes saved = ReadFileBytes(path);
    const std::string text(saved.begin(), saved.end());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The last line may have no newline and then runs to the end of the text; start moves past
        // the size and the loop ends.
        end = end == std::string::npos ? text.size() : end;
        char name[SETTING_NAME_SIZE];
        ParseSettingLine(text.substr(start, end - start).c_str(), name, NULL, NULL, NULL);
        // A line without a name, or with one the table does not know, is not counted.
        int index = name[0] ? FindSetting(name) : -1;
        if (index >= 0)
            ++lines[index];
        start = end + 1;
    }
    for (int i : changed) {
        // If a name stands on two lines, the first now holds "7" and the second its old value,
        // which wins on loading. Only names with exactly one line can be checked.
        if (lines[i] != 1)
            continue;
        const char* value = GetSettingEntry(i).value;
        if (!value || strcmp(value, "7") != 0)
            return TRY_UNSOUND;
    }
    return TRY_ACCEPTED;
}

// The attribute files side by side, one of them damaged; the library reads them all.
TryOutcome TryAttribFile(const char* name, const FileBytes& bytes)
{
    static const char* const kFiles[] = {"Attrib.ini", "zvcolor.pal", "zvline.pal", "zvpat.pal"};
    // The four files are laid out once for each process. After that a try replaces one of them and
    // puts the shipped copy back, so there is just one damaged file at a time.
    static bool s_laidOut = false;
    if (!s_laidOut) {
        for (const char* file : kFiles)
            WriteFileBytes(ScratchFolder() + file, ShippedFile(file));
        s_laidOut = true;
    }
    if (!WriteFileBytes(ScratchFolder() + name, bytes))
        return TRY_UNSOUND;
    BOOL ok = zvc::InitZvComLib(NULL, (ScratchFolder() + "Attrib.ini").c_str(), NULL, NULL);
    // Called whether or not the start succeeded, so that the next try starts the library afresh.
    zvc::ExitZvComLib();
    WriteFileBytes(ScratchFolder() + name, ShippedFile(name));
    return ok ? TRY_ACCEPTED : TRY_CLEAN_ERROR;
}

// These four bind a file name to TryAttribFile, because the reader table takes functions of the
// bytes alone.
TryOutcome TryAttribIni(const FileBytes& b) { return TryAttribFile("Attrib.ini", b); }
TryOutcome TryColorPalette(const FileBytes& b) { return TryAttribFile("zvcolor.pal", b); }
TryOutcome TryLinePalette(const FileBytes& b) { return TryAttribFile("zvline.pal", b); }
TryOutcome TryPatternPalette(const FileBytes& b) { return TryAttribFile("zvpat.pal", b); }

// A refused stream's scratch objects delete cleanly; what it accepts is a sound list.
TryOutcome TryClipboardStream(const FileBytes& bytes)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    DisplayList scratch;
    RECT extent;
    const BOOL read = ReadNativeStream(doc.get(), bytes.data(), bytes.size(), &extent, &scratch);
    std::unordered_set<const void*> seen;
    // The list is judged only when the stream was read; after a refusal its leftovers are simply
    // deleted.
    const bool sound = !read || ListIsSound(&scratch, seen);
    if (read && sound)
        DrawList(doc.get(), &scratch);
    // Comes before both returns, so the objects are deleted for unsound lists too, and after the
    // drawing that still needs them.
    DeleteScratchObjects(&scratch);
    if (!sound)
        return TRY_UNSOUND;
    return read ? TRY_ACCEPTED : TRY_CLEAN_ERROR;
}

// A .prj as the Shapefile filter hands it over (its text up to a NUL): what is read writes again
// and reads back as the same projection.
TryOutcome TryPrjText(const FileBytes& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    ZVProj::PrjProjection read;
    if (!ZVProj::ParsePrjWkt(text.c_str(), read))
        return TRY_CLEAN_ERROR;
    std::string again;
    // A projection that can be read but not written as text ends the try as accepted, with no
    // round trip to compare. Without a datum, 0 is passed for its type.
    if (!ZVProj::WritePrjWkt(read.projection, read.hasDatum ? read.datumType : 0, again))
        return TRY_ACCEPTED;
    ZVProj::PrjProjection back;
    // Only the type, the hemisphere flag and the central meridian are compared. The last test is
    // written as a negated <= so that a meridian that is not a number fails it, where a plain >
    // would let it through.
    if (!ZVProj::ParsePrjWkt(again.c_str(), back) || back.projection.type != read.projection.type ||
        back.projection.utmSouth != read.projection.utmSouth ||
        !(std::fabs(back.projection.centralMeridian - read.projection.centralMeridian) <= 1e-9))
        return TRY_UNSOUND;
    return TRY_ACCEPTED;
}

} // namespace

// The checks live in the unnamed namespace; these two give them names that other source files can
// link to.
bool DocumentIsSoundMap(CPlotDoc* doc) { return DocumentIsSound(doc); }
TryOutcome SaveReadAgainAndDraw(CPlotDoc* doc) { return SaveAndReadAgain(doc); }

// Replaces an existing file. Empty input makes an empty file and succeeds, because put stays 0 and
// equals the size; a partial write returns false.
bool WriteFileBytes(const std::string& path, const FileBytes& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
    return ok && put == bytes.size();
}

// A file that cannot be opened gives empty bytes, just as an empty file does, so callers cannot
// tell the two apart.
FileBytes ReadFileBytes(const std::string& path)
{
    FileBytes bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    unsigned char chunk[4096];
    DWORD got;
    // At the end of a file ReadFile succeeds with 0 bytes, so both the result and the count are
    // needed to stop.
    while (ReadFile(h, chunk, sizeof chunk, &got, NULL) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(h);
    return bytes;
}

// Made on the first call and kept for the life of the process. The process number in the name
// keeps two runs at once apart, and the trailing backslash lets callers append a file name
// directly.
const std::string& ScratchFolder()
{
    static std::string folder;
    if (folder.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "orrelin-mutation-" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(folder.c_str(), NULL);
    }
    return folder;
}

// The map seeds serve three readers: as a bare archive, as a plain file and as a stream in a
// compound file.
const std::vector<MutationReader>& MutationReaders()
{
    static const std::vector<MutationReader> readers = {
        {"map archive", MapStreamSeeds, TryMapArchive},
        {"map file", MapStreamSeeds, TryMapFile},
        {"compound file", MapStreamSeeds, TryCompoundFile},
        {"layer record", LayerRecordSeeds, TryLayerRecord},
        {"clipboard stream", ClipboardStreamSeeds, TryClipboardStream},
        {"object list record", ListRecordSeeds, TryListRecord},
        {"attribute tables", AttributeTableSeeds, TryAttributeTables},
        {"map.set", [] { return ShippedFileSeeds("map.set"); }, TrySettingsFile},
        {"Attrib.ini", [] { return ShippedFileSeeds("Attrib.ini"); }, TryAttribIni},
        {"zvcolor.pal", [] { return ShippedFileSeeds("zvcolor.pal"); }, TryColorPalette},
        {"zvline.pal", [] { return ShippedFileSeeds("zvline.pal"); }, TryLinePalette},
        {"zvpat.pal", [] { return ShippedFileSeeds("zvpat.pal"); }, TryPatternPalette},
        {"earlier-version map file", OldMapSeeds, TryMapFile},
        {"shapefile .prj", PrjSeeds, TryPrjText},
    };
    // Built once, on the first call, by copying the table above and then adding the data, boundary
    // and metafile readers in that order. The returned reference stays valid until the process
    // ends.
    static const std::vector<MutationReader> all = [] {
        std::vector<MutationReader> list = readers;
        for (const MutationReader& r : DataFileReaders())
            list.push_back(r);
        for (const MutationReader& r : BoundaryFileReaders())
            list.push_back(r);
        for (const MutationReader& r : MetafileReaders())
            list.push_back(r);
        return list;
    }();
    return all;
}
