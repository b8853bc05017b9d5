// COleDocument: a document that may also be read from the "Contents" stream of an OLE compound
// file. Embedded items are not supported: the item count it serialises is always 0.
#pragma once
#include "afxdoc.h"

class CMemFile;

class COleDocument : public CDocument
{
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument();

    // With compound files enabled, OnOpenDocument reads a compound file's "Contents" stream and
    // any other file as a plain archive; otherwise every file is a plain archive. Saving always
    // writes a plain archive.
    void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }
    BOOL IsCompoundFileEnabled() const { return m_bCompoundFile; }

    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // The tail of a derived document's Serialize: the count of embedded items (a DWORD); a stored
    // count other than 0 is an archive error.
    void Serialize(CArchive& ar) override;

    // TRUE when the file is an OLE compound file.
    static BOOL IsCompoundFile(LPCSTR lpszPathName);
    // Reads at most dwMaxBytes of the "Contents" stream into file (positioned at its start).
    // FALSE with *pError set when the file is no compound file, has no such stream or is malformed.
    static BOOL ReadContentsStream(LPCSTR lpszPathName, CMemFile& file, DWORD dwMaxBytes,
                                   CFileException* pError);

protected:
    BOOL m_bCompoundFile;
};
