// Helpers of the earlier-version reader's tests: fixture files written to a temporary file and
// opened through the document or handed to the converter directly.
#pragma once
#include "document/BinaryReader.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/legacy/OldMapImport.h"
#include "document/ThemeTable.h"
#include "tests/document/DocFixture.h"
#include "tests/document/DocTestSupport.h"
#include "tests/support/OldMapWriter.h"
#include <catch2/catch.hpp>
#include <string>

class OldTempFile
{
public:
    OldTempFile()
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "old", 0, m_path);
    }
    ~OldTempFile() { DeleteFileA(m_path); }
    const char* Path() const { return m_path; }
    void Write(const OldFileBytes& bytes) const
    {
        HANDLE h = CreateFileA(m_path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        DWORD n = 0;
        if (!bytes.empty())
            WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
        CloseHandle(h);
    }

private:
    char m_path[MAX_PATH];
};

// A document opened from the bytes, with what was reported on the way.
struct OpenedOldFile {
    explicit OpenedOldFile(const OldFileBytes& bytes) : settings(1000), doc(new CPlotDoc)
    {
        file.Write(bytes);
        opened = doc->OnOpenDocument(file.Path()) != FALSE;
    }
    int LayerCount() const { return doc->m_layers.CountLayers(); }
    PlotLayer* Layer(int fromBottom) const
    {
        POSITION pos = doc->m_layers.FindIndex(fromBottom);
        return pos ? doc->m_layers.GetLayerAt(pos) : NULL;
    }
    DocFixture::Settings settings;
    ReportCapture reports;
    OldTempFile file;
    std::unique_ptr<CPlotDoc> doc;
    bool opened;
};

// The converter run on the bytes in a pinned document, the pending factors left unapplied.
struct ConvertedOldFile : DocFixture {
    explicit ConvertedOldFile(const OldFileBytes& bytes)
    {
        file.Write(bytes);
        CFile f;
        REQUIRE(f.Open(file.Path(), CFile::modeRead));
        doc->m_layers.DeleteAllLayers();
        doc->m_layers.m_pCurrent = NULL;
        CBinaryReader reader(&f, 0, 0);
        reader.SetPath(file.Path());
        try {
            converted = ConvertOldMapFile(doc.get(), &reader) != FALSE;
        } catch (CException* e) {
            e->Delete();
            threw = true;
        }
    }
    ReportCapture reports;
    OldTempFile file;
    bool converted = false;
    bool threw = false;
};

// Every kind's silent rebuild and the posted data's relink succeed, so converted blocks and
// legends stay.
struct KeepingThemes {
    KeepingThemes()
    {
        static const MapTypeOps ops = {[](BOOL, PlotLayer*, LPCSTR) { return TRUE; }};
        static ThemeTable table = {};
        table.opsOf = [](WORD) { return &ops; };
        table.relinkPostData = [](PlotLayer*, LPCSTR) { return TRUE; };
        SetThemeTable(&table);
    }
    ~KeepingThemes() { SetThemeTable(NULL); }
};
